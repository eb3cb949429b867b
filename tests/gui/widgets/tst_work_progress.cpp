// A long piece of work on the window thread says what it does.
#include "gui/widgets/WorkProgress.h"

#include <QTest>

using namespace kestrova;

class WorkProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saysWhatItDoes()
    {
        WorkProgress progress(QStringLiteral("演示数据库"), QStringLiteral("正在生成演示公司的数据库"));
        QVERIFY(progress.isVisible());
        progress.step(QStringLiteral("正在写入：票据"));
        QCOMPARE(progress.labelText(), QStringLiteral("正在生成演示公司的数据库\n正在写入：票据"));
    }
};

QTEST_MAIN(WorkProgressTest)
#include "tst_work_progress.moc"
