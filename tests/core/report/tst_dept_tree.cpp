// The department tree: which departments appear, where, and in which order.
#include "core/report/DeptTree.h"
#include "ReportFixture.h"

#include <QTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Builds an entry from UTF-8 literals; an empty parent marks a top-level department.
DeptEntry e(const char *code, const char *name, const char *parent = "")
{
    return {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(parent)};
}

// "key<parentKey>image" per node, in insertion order.
QStringList shape(const QVector<DeptNode> &nodes)
{
    QStringList out;
    for (const DeptNode &n : nodes)
        out << QStringLiteral("%1<%2>%3").arg(n.key, n.parentKey).arg(n.image);
    return out;
}

} // namespace

class ReportDeptTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forest_data()
    {
        QTest::addColumn<QVector<DeptEntry>>("list");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QStringList>("expected");
        const QVector<DeptEntry> basic{e("01", "一部"), e("02", "二部"), e("0101", "花园", "01")};
        // With the permission, each child is placed under its parent and right after it, depth
        // first.
        QTest::newRow("parents first, children under them") << basic << true
                                                            << QStringList{"$01<>1", "$0101<$01>2", "$02<>1"};
        QTest::newRow("without the permission every entry is a top-level node")
            << QVector<DeptEntry>{e("0101", "花园", "01")} << false << QStringList{"$0101<>1"};
        QTest::newRow("parent not listed: shown nowhere")
            << QVector<DeptEntry>{e("01", "一部"), e("0301", "孤儿", "03")} << true << QStringList{"$01<>1"};
        QTest::newRow("listed twice: first place kept")
            << QVector<DeptEntry>{e("01", "一部"), e("02", "二部"), e("0101", "花园", "01"), e("0101", "花园", "02")}
            << true << QStringList{"$01<>1", "$0101<$01>2", "$02<>1"};
        // The second listing of 0101, under 010101, is dropped, so the walk ends after one pass.
        QTest::newRow("cycle below a top-level department ends")
            << QVector<DeptEntry>{e("01", "一部"), e("0101", "甲", "01"), e("010101", "乙", "0101"),
                                  e("0101", "甲", "010101")}
            << true << QStringList{"$01<>1", "$0101<$01>2", "$010101<$0101>2"};
        QTest::newRow("a cycle without a top-level department is not shown")
            << QVector<DeptEntry>{e("A", "甲", "B"), e("B", "乙", "A")} << true << QStringList{};
        QTest::newRow("a department that is its own parent")
            << QVector<DeptEntry>{e("01", "一部"), e("01", "一部", "01")} << true << QStringList{"$01<>1"};
        // 0102 and its child 010201 come before 0101 because 0102 is listed first.
        QTest::newRow("siblings keep list order, depth first")
            << QVector<DeptEntry>{e("01", "一部"), e("0102", "b", "01"), e("0101", "a", "01"), e("010201", "c", "0102")}
            << true << QStringList{"$01<>1", "$0102<$01>2", "$010201<$0102>2", "$0101<$01>2"};
    }
    void forest()
    {
        QFETCH(QVector<DeptEntry>, list);
        QFETCH(bool, special);
        QFETCH(QStringList, expected);
        QCOMPARE(shape(部门树加载(list, special)), expected);
    }

    void readsTheDatabase()
    {
        ReportFixture f;
        // The line break in the name is removed in the node text, as the check of "01 物业一部" shows.
        f.department(QStringLiteral("01"), QStringLiteral("物业\r\n一部"));
        f.department(QStringLiteral("0101"), QStringLiteral("锦绣花园"), QStringLiteral("01"));
        f.department(QStringLiteral("02"), QStringLiteral("物业二部"));
        // Department 03 has an end date set and is not listed.
        f.db.insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("03")},
                                                  {QStringLiteral("职能部门名称"), QStringLiteral("已撤销")},
                                                  {QStringLiteral("终止日期"), ReportFixture::day(2020, 1, 1)}});
        auto db = f.db.open();

        // With the permission and no code, every listed current department is read.
        const QVector<DeptNode> all = 部门树加载(readDepartmentList(*db, true, QString()), true);
        QCOMPARE(shape(all), (QStringList{"$01<>1", "$0101<$01>2", "$02<>1"}));
        QCOMPARE(all.at(0).text, QStringLiteral("01 物业一部"));
        QVERIFY(all.at(0).hasChildren);
        QVERIFY(!all.at(1).hasChildren);
        // findDeptNode gives the node's index in the list: 02 comes after 01 and 0101.
        QCOMPARE(findDeptNode(all, QStringLiteral("02")), 2);

        // Without the permission only the user's own department is read, and it becomes a
        // top-level node.
        const QVector<DeptNode> own = 部门树加载(readDepartmentList(*db, false, QStringLiteral("0101")), false);
        QCOMPARE(shape(own), QStringList{"$0101<>1"});
        // An unknown department code gives an empty tree.
        QVERIFY(部门树加载(readDepartmentList(*db, false, QStringLiteral("99")), false).isEmpty());
        // A quote in the user's department code cannot break the statement.
        QVERIFY(部门树加载(readDepartmentList(*db, false, QStringLiteral("0'1")), false).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReportDeptTreeTest)
#include "tst_dept_tree.moc"
