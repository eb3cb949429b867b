#pragma once

#include "core/grid/GridModel.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class QUrl;

namespace kestrova {

class GridView;
class Messenger;

// The export window: the user picks the columns of a grid, the file, the
// title and the worksheet, and writes the grid into that worksheet.  It knows
// nothing of reports; its caller hands it the grid with Config and puts the
// period line into its Tag.
class frmToExcel : public QWidget {
    Q_OBJECT
public:
    // Asks for a file to save to; returns "" when the user cancels.
    using FileChooser = std::function<QString(QWidget *parent, const QString &folder)>;
    // Opens a saved workbook with the desktop's spreadsheet program.
    using Opener = std::function<bool(const QUrl &)>;

    // `mainClientArea` is where the window is centred when it is shown
    // (the main window's client area); without it the window stays put.
    explicit frmToExcel(Messenger &messenger, QWidget *mainClientArea = nullptr, QWidget *parent = nullptr);
    ~frmToExcel() override;

    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // Lines written under the grid (what a roll-up says about its figures).
    void setNoteLines(const QStringList &lines) { m_noteLines = lines; }

    void Config(GridModel &MGrid, const QString &TableName, const QString &Title);
    // Writes `Grid` into the worksheet `ExName` of the file named in Text1(0);
    // false (after any message) when nothing was saved.
    bool To_Execl(GridModel &Grid, const QString &Caption, const QString &ExName);

    // Controls, under their design names.
    QLineEdit *Text1(int index) const;
    QLabel *Label1(int index) const;
    QPushButton *Command1() const { return m_command1; }
    QCheckBox *Check1() const { return m_check1; }
    GridModel &Grid1() { return m_grid1; }
    GridView *Grid1View() const { return m_grid1View; }
    QToolBar *Toolbar1() const { return m_toolbar1; }
    QAction *toolbarButton(const QString &key) const;
    QStatusBar *StatusBar1() const { return m_statusBar1; }

    // Event handlers, also what tests press.
    void Grid1_Click();
    void Grid1_DblClick();
    void Command1_Click();
    void Toolbar1_ButtonClick(const QString &key);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Where the file chooser starts: this folder when it is set and exists,
    // else the program's folder, or the user's documents folder when the
    // program's folder cannot be written.
    void setStartFolder(const QString &folder) { m_startFolder = folder; }
    QString startFolder() const;

    // The captions of the columns not ticked for export, and unticking by caption.
    QStringList columnsLeftOut() const;
    void leaveOutColumns(const QStringList &captions);

    // The note beside the worksheet name: it says when the workbook chosen
    // holds a worksheet of that name already (which the export replaces).
    QString sheetNote() const;
    void setOpener(Opener opener) { m_open = std::move(opener); }
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // The description of the error that stopped the last export.
    QString lastErrorDescription() const { return m_lastError; }

Q_SIGNALS:
    // A workbook was written to `path`.
    void exported(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A failure inside a handler: "number description", titled with the
    // executable's name.
    void reportHandlerError(int number, const QString &description);
    template <typename Body> void guarded(Body body);
    void noteExistingSheet();

    Messenger &m_messenger;
    QPointer<QWidget> m_mainClientArea;
    QString m_tag;
    QStringList m_noteLines;
    QPointer<GridModel> m_source;
    GridModel m_grid1;
    QString m_lastError;

    QToolBar *m_toolbar1 = nullptr;
    QLabel *m_label1[3] = {};
    QLineEdit *m_text1[3] = {};
    QPushButton *m_command1 = nullptr;
    QCheckBox *m_check1 = nullptr;
    GridView *m_grid1View = nullptr;
    QStatusBar *m_statusBar1 = nullptr;
    QLabel *m_sheetNote = nullptr;
    QString m_startFolder;
    QString m_sheetsPath;      // the workbook whose sheet names are known
    QStringList m_sheetNames;

    FileChooser m_chooseFile;
    Opener m_open;
    std::function<QDate()> m_today;
    bool m_centred = false;
};

} // namespace kestrova
