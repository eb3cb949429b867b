#pragma once

#include <QString>
#include <QVector>

namespace kestrova {

class Database;

// One department as the tree query lists it.
struct DeptEntry {
    QString Code;
    QString Name;       // carriage-return line-feed pairs removed
    QString ParentCode; // "" when the department has no current parent row
};

// One node of the department tree, in the order the nodes are added.
struct DeptNode {
    QString key;       // "$" + code
    QString text;      // code + " " + name
    int image = 1;     // 1 top level, 2 child
    QString parentKey; // "" for a top-level node
    QString code;
    QString name;
    // Index (into the node list) of the parent, -1 at top level.
    int parentIndex = -1;
    bool hasChildren = false;
};

// The department list query, with or without the special-audit permission.
QString departmentListSql(bool hasSpecialAudit, const QString &deptCode);

// Runs the query and reads the departments in query order.  Throws DbError.
QVector<DeptEntry> readDepartmentList(Database &db, bool hasSpecialAudit, const QString &deptCode);

// The nodes of the tree, depth first, siblings in list order.  Data that would
// break the forest are skipped: a department met a second time (a duplicate
// row or a cycle back to an ancestor) gets no second node, and a department
// without a code gets none at all (its key would make it the parent of every
// top-level department).
QVector<DeptNode> 部门树加载(const QVector<DeptEntry> &list, bool hasSpecialAudit);

// Adds below the node of parentCode every entry whose ParentCode equals it,
// each followed at once by its own sub-tree.
void 下级部门加载(const QVector<DeptEntry> &list, const QString &parentCode, QVector<DeptNode> &nodes);

// Why a department of the list has no node in the tree built from it: its
// chain of parents runs in a circle, or reaches a parent that is not listed.
// The text names the departments of the chain.  Empty when the department is
// in the tree or not in the list at all.
QString missingFromTreeReason(const QVector<DeptEntry> &list, const QVector<DeptNode> &nodes, const QString &code);

// A department of the list that has no node in the tree built from it, and why.
struct DeptOutsideTree {
    QString code;
    QString name;
    QString reason;
};

// Every department of the list without a node in the tree (once each, in
// list order), with missingFromTreeReason's words or, for a department
// without a code, emptyDeptCodeReason().  A roll-up of the whole company
// names them, since no roll-up holds them.
QVector<DeptOutsideTree> departmentsOutsideTree(const QVector<DeptEntry> &list, const QVector<DeptNode> &nodes);

// Why a department without a code has no node.
QString emptyDeptCodeReason();

// The node of a department code, or -1.
int findDeptNode(const QVector<DeptNode> &nodes, const QString &code);

} // namespace kestrova
