#pragma once

#include "core/report/DeptTree.h"

#include <QString>
#include <QVector>

namespace kestrova {

class Database;

// Who asks for a roll-up: the special-audit permission opens every current
// department, without it the user's own department is all there is.
struct RollupAccess {
    bool hasSpecialAudit = false;
    QString userDeptCode;
};

// The leaf nodes in the sub-tree of node `index` (the node itself when it is
// a leaf), in tree order.  Each node is met once whatever the parent links
// say, so a broken hierarchy can neither loop nor count a department twice.
QVector<int> leafNodesBelow(const QVector<DeptNode> &nodes, int index);

} // namespace kestrova
