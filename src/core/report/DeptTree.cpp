/*
 * Reads the current departments and turns that flat list into a forest of nodes for a tree view,
 * then explains which departments got no node. readDepartmentList runs departmentListSql. 部门树加载
 * picks the roots and calls 下级部门加载, which recurses depth first and appends each child right after
 * its parent, so a parent always has a smaller index than its children. addNode refuses empty and
 * repeated codes, which keeps the recursion finite on cyclic data. missingFromTreeReason and
 * departmentsOutsideTree compare the same list with the finished nodes.
 */
#include "core/report/DeptTree.h"

#include "core/database/Database.h"
#include "core/database/SqlQuote.h"

#include <QStringList>

namespace kestrova {

namespace {

// Every node lookup goes through this key, so code "01" is found as "$01" both by findDeptNode and
// by a child looking for its parent.
QString nodeKey(const QString &code)
{
    return QStringLiteral("$") + code;
}

// This is a linear scan that returns the first match, so building a tree of n departments costs on
// the order of n² comparisons.
int indexOfKey(const QVector<DeptNode> &nodes, const QString &key)
{
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).key == key)
            return i;
    return -1;
}

// Adds one node unless its key exists already; returns its index or -1.
int addNode(QVector<DeptNode> &nodes, const DeptEntry &entry, int parentIndex)
{
    if (entry.Code.isEmpty())
        return -1;
    const QString key = nodeKey(entry.Code);
    if (indexOfKey(nodes, key) >= 0)
        return -1;
    DeptNode node;
    node.key = key;
    node.text = entry.Code + QLatin1Char(' ') + entry.Name;
    node.image = parentIndex < 0 ? 1 : 2;
    node.parentKey = parentIndex < 0 ? QString() : nodes.at(parentIndex).key;
    node.code = entry.Code;
    node.name = entry.Name;
    node.parentIndex = parentIndex;
    if (parentIndex >= 0)
        nodes[parentIndex].hasChildren = true;
    nodes.append(node);
    return int(nodes.size()) - 1;
}

} // namespace

QString departmentListSql(bool hasSpecialAudit, const QString &deptCode)
{
    const QString head = QStringLiteral(
        "Select 职能部门new.职能部门编号,职能部门new.职能部门名称,上级部门编号 from 职能部门new left join 上级部门new on "
        "职能部门new.职能部门编号=上级部门new.职能部门编号 where 职能部门new.终止日期 Is Null And 上级部门new.终止日期 Is Null");
    const QString order = QStringLiteral(" order by len(职能部门new.职能部门编号),职能部门new.职能部门编号");
    // With the special-audit permission every department still in force is listed; otherwise the
    // list is cut to the one code given. Sorting by code length first puts "9" before "10".
    if (hasSpecialAudit)
        return head + order;
    return head + QStringLiteral(" and 职能部门new.职能部门编号='") + sqlEscape(deptCode) + QStringLiteral("'") + order;
}

QVector<DeptEntry> readDepartmentList(Database &db, bool hasSpecialAudit, const QString &deptCode)
{
    QVector<DeptEntry> list;
    auto rs = db.open(departmentListSql(hasSpecialAudit, deptCode));
    for (; !rs->eof(); rs->moveNext()) {
        DeptEntry e;
        e.Code = rs->text(QStringLiteral("职能部门编号"));
        e.Name = rs->text(QStringLiteral("职能部门名称")).remove(QStringLiteral("\r\n"));
        e.ParentCode = rs->text(QStringLiteral("上级部门编号"));
        list.append(e);
    }
    return list;
}

void 下级部门加载(const QVector<DeptEntry> &list, const QString &parentCode, QVector<DeptNode> &nodes)
{
    if (parentCode.isEmpty())
        return; // "" is no department: it is what a top-level department's missing parent reads as
    // If the parent has no node because its own chain never reached a root, it adds no children,
    // and its whole sub-tree stays out of the tree.
    const int parentIndex = indexOfKey(nodes, nodeKey(parentCode));
    if (parentIndex < 0)
        return;
    for (const DeptEntry &entry : list) {
        if (entry.ParentCode != parentCode)
            continue;
        // A department already in the tree (listed twice, or an ancestor met
        // again through a cycle) is not added again, which also ends the descent.
        if (addNode(nodes, entry, parentIndex) < 0)
            continue;
        下级部门加载(list, entry.Code, nodes);
    }
}

QVector<DeptNode> 部门树加载(const QVector<DeptEntry> &list, bool hasSpecialAudit)
{
    QVector<DeptNode> nodes;
    for (const DeptEntry &entry : list) {
        // Under special audit only parentless departments start a tree. Otherwise every listed
        // department not yet placed becomes a root, so the single department of the filtered list
        // is a root whatever its parent.
        if (hasSpecialAudit && !entry.ParentCode.isEmpty())
            continue;
        if (addNode(nodes, entry, -1) < 0)
            continue;
        下级部门加载(list, entry.Code, nodes);
    }
    return nodes;
}

QString missingFromTreeReason(const QVector<DeptEntry> &list, const QVector<DeptNode> &nodes, const QString &code)
{
    if (findDeptNode(nodes, code) >= 0)
        return {};
    const auto entryOf = [&list](const QString &c) -> const DeptEntry * {
        for (const DeptEntry &e : list)
            if (e.Code == c)
                return &e;
        return nullptr;
    };
    const DeptEntry *entry = entryOf(code);
    if (!entry)
        return {};
    // The entry lookup above runs first, so this reason is given only when the list really holds
    // an entry with an empty code.
    if (code.isEmpty())
        return emptyDeptCodeReason();
    QStringList chain;
    QStringList seen;
    // Walks up one parent at a time. With X under Y and Y under X, both listed, the chain reads 【X
    // name】 → 【Y name】 → 【X】. Because seen holds every code visited, the walk ends within as many
    // steps as the list has entries.
    for (;;) {
        chain.append(QStringLiteral("【%1 %2】").arg(entry->Code, entry->Name));
        seen.append(entry->Code);
        if (entry->ParentCode.isEmpty())
            return {}; // a top-level department: its node is missing for another reason
        if (seen.contains(entry->ParentCode)) {
            chain.append(QStringLiteral("【%1】").arg(entry->ParentCode));
            return QStringLiteral("上级部门形成循环：%1，这些部门不在部门树中。").arg(chain.join(QStringLiteral(" → ")));
        }
        const DeptEntry *parent = entryOf(entry->ParentCode);
        if (!parent)
            return QStringLiteral("上级部门【%1】不在当前的部门列表中：%2").arg(entry->ParentCode, chain.join(QStringLiteral(" → ")));
        entry = parent;
    }
}

QString emptyDeptCodeReason()
{
    return QStringLiteral("职能部门编号为空，不在部门树中");
}

QVector<DeptOutsideTree> departmentsOutsideTree(const QVector<DeptEntry> &list, const QVector<DeptNode> &nodes)
{
    QVector<DeptOutsideTree> outside;
    QStringList named;
    for (const DeptEntry &entry : list) {
        // A code is reported once, even when the department is listed twice.
        if (named.contains(entry.Code))
            continue;
        const QString why = missingFromTreeReason(list, nodes, entry.Code);
        if (why.isEmpty())
            continue;
        named.append(entry.Code);
        outside.append({entry.Code, entry.Name, why});
    }
    return outside;
}

int findDeptNode(const QVector<DeptNode> &nodes, const QString &code)
{
    return indexOfKey(nodes, nodeKey(code));
}

} // namespace kestrova
