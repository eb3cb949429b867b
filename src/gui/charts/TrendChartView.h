#pragma once

#include "core/views/TrendView.h"

#include <QChartView>

namespace kestrova {

class Messenger;

// The chart of one account in a window: its context menu saves it as a PNG.
class TrendChartView : public QChartView {
    Q_OBJECT
public:
    TrendChartView(Messenger &messenger, QWidget *parent = nullptr);

    // Shows the chart of `trend`.
    void showTrend(const AccountTrend &trend);
    const AccountTrend &trend() const { return m_trend; }

    // The caption of the context menu's entry.
    static QString savePngText();
    // Saves what is shown; a failure is told through the Messenger.
    bool savePng(const QString &path);

    // Where the file dialog's answer comes from; tests answer it themselves.
    using PathChooser = std::function<QString(QWidget *parent, const QString &proposal)>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }

    // The entries of the context menu (for tests and the menu itself).
    QList<QAction *> contextActions() const { return {m_saveAction}; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void saveFromMenu();

    Messenger &m_messenger;
    AccountTrend m_trend;
    QAction *m_saveAction = nullptr;
    PathChooser m_choosePath;
};

} // namespace kestrova
