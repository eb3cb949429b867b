// Qt's own buttons and dialogs speak Chinese like the rest of the program.
#include "gui/shell/QtTranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace kestrova;

class QtTranslationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standardButtonsInChinese()
    {
        // A false return stops the test here with the hint about the missing translation file,
        // rather than leaving the comparisons below to fail on English texts.
        QVERIFY2(installQtTranslation(*QCoreApplication::instance()), "qtbase_zh_CN.qm (qt6-translations-l10n) missing");
        // Save is created with the others but never checked.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                             | QDialogButtonBox::No | QDialogButtonBox::Save);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        // Yes and No are checked only by their first character, so a translation that adds a
        // mnemonic or further text after it still passes.
        QVERIFY(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "tst_qt_translation.moc"
