/*
 * Shows one AccountTrend's chart in a QChartView widget and saves it as a PNG from a right-click
 * menu. showTrend keeps a copy of the trend, which saveFromMenu later uses to propose a file name.
 * The path comes from m_choosePath, and savePng captures the widget as shown.
 */
#include "gui/charts/TrendChartView.h"

#include "core/common/Messenger.h"
#include "gui/charts/TrendChart.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QMenu>

namespace kestrova {

TrendChartView::TrendChartView(Messenger &messenger, QWidget *parent) : QChartView(parent), m_messenger(messenger)
{
    setRenderHint(QPainter::Antialiasing);
    m_saveAction = new QAction(savePngText(), this);
    connect(m_saveAction, &QAction::triggered, this, &TrendChartView::saveFromMenu);
    m_choosePath = [](QWidget *parent, const QString &proposal) {
        return QFileDialog::getSaveFileName(parent, savePngText(), proposal, QStringLiteral("PNG图片 (*.png)"));
    };
}

QString TrendChartView::savePngText()
{
    return QStringLiteral("保存为PNG图片...");
}

void TrendChartView::showTrend(const AccountTrend &trend)
{
    m_trend = trend;
    QChart *old = chart();
    setChart(makeTrendChart(trend));
    // setChart does not delete the previous chart, so it is deleted here once the new one is in
    // place.
    delete old;
}

bool TrendChartView::savePng(const QString &path)
{
    // Captures the widget at its current size, so the file matches what is on screen rather than a
    // fixed size.
    const QPixmap picture = grab();
    if (!picture.save(path, "PNG")) {
        m_messenger.inform(QStringLiteral("图片无法保存到 %1").arg(path), QString(), MessageIcon::Information);
        return false;
    }
    return true;
}

void TrendChartView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addActions(contextActions());
    menu.exec(event->globalPos());
}

void TrendChartView::saveFromMenu()
{
    // A trend with code "A01" proposes "A01.png"; one without a code proposes "chart.png".
    const QString proposal = m_trend.code.isEmpty() ? QStringLiteral("chart.png") : m_trend.code + QStringLiteral(".png");
    const QString path = m_choosePath(this, proposal);
    // An empty answer means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        savePng(path);
}

} // namespace kestrova
