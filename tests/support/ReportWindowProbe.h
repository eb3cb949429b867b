#pragma once

// The report window's controls, found by their design names as a user finds
// them on screen: the window hands out none of its widgets.
#include "gui/report/frmOrvanta.h"
#include "gui/widgets/GridView.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kestrova::testing {

// The control of that design name ("Command3", "Picture5", ...); a missing
// one stops the test at once.
template <typename T = QWidget>
T *control(const QWidget &window, const char *designName)
{
    T *found = window.findChild<T *>(QString::fromLatin1(designName));
    if (!found)
        qFatal("no control %s in the window", designName);
    return found;
}

struct ReportWindowProbe {
    const frmOrvanta &w;

    QTreeWidget *tree() const { return control<QTreeWidget>(w, "TreeView1"); }
    QComboBox *yearChoice() const { return control<QComboBox>(w, "Combo1"); }
    QComboBox *monthChoice() const { return control<QComboBox>(w, "Combo2"); }
    QPushButton *statisticsButton() const { return control<QPushButton>(w, "Command3"); }
    QPushButton *exportReportButton() const { return control<QPushButton>(w, "Command2"); }
    QPushButton *exitButton() const { return control<QPushButton>(w, "Command4"); }
    QPushButton *exportDetailButton() const { return control<QPushButton>(w, "Command1"); }
    QPushButton *detailButton() const { return control<QPushButton>(w, "btnB"); }
    // 打印, 打印预览, 输出PDF of the conditions panel and of the detail panel.
    QPushButton *printReportButton() const { return control<QPushButton>(w, "cmdPrintReport"); }
    QPushButton *previewReportButton() const { return control<QPushButton>(w, "cmdPreviewReport"); }
    QPushButton *pdfReportButton() const { return control<QPushButton>(w, "cmdPdfReport"); }
    QPushButton *printDetailButton() const { return control<QPushButton>(w, "cmdPrintDetail"); }
    QPushButton *previewDetailButton() const { return control<QPushButton>(w, "cmdPreviewDetail"); }
    QPushButton *pdfDetailButton() const { return control<QPushButton>(w, "cmdPdfDetail"); }
    QWidget *leftPanel() const { return control(w, "Picture2"); }
    QWidget *rightPanel() const { return control(w, "Picture3"); }
    QFrame *detailPanel() const { return control<QFrame>(w, "Picture5"); }
    QLabel *detailTitle() const { return control<QLabel>(w, "Label1_5"); }
    QLabel *detailCloseIcon() const { return control<QLabel>(w, "Image1_0"); }
    QLabel *detailFormulaLine() const { return control<QLabel>(w, "Label3"); }
    GridView *reportView() const { return control<GridView>(w, "MSFlexGrid1"); }
    GridView *detailView() const { return control<GridView>(w, "MSFlexGrid2"); }

    // The tree item of a department, by its key "$" + code.
    QTreeWidgetItem *departmentItem(const QString &code) const
    {
        const QString key = QLatin1Char('$') + code;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        }
        return nullptr;
    }

    // A click on the department's node, as the user makes it.
    void clickDepartment(const QString &code) const
    {
        QTreeWidgetItem *item = departmentItem(code);
        QVERIFY2(item, qPrintable(code));
        tree()->scrollToItem(item);
        const QRect r = tree()->visualItemRect(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, r.center());
    }

    // A click on the middle of a cell of one of the two grids.
    static void clickCell(GridView *view, int row, int col)
    {
        view->ensureCellVisible(row, col);
        const QRect r = view->cellRect(row, col);
        QVERIFY(r.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center() - view->viewport()->pos());
    }
};

} // namespace kestrova::testing
