#include "core/rollup/RollupScope.h"

#include <QSet>

namespace kestrova {

QVector<int> leafNodesBelow(const QVector<DeptNode> &nodes, int index)
{
    QVector<int> leaves;
    if (index < 0 || index >= nodes.size())
        return leaves;
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).hasChildren)
            continue;
        // Up the parent links to the root; the visited set ends the walk on
        // links that go round in a circle.
        QSet<int> seen;
        int p = i;
        while (p >= 0 && p < nodes.size() && p != index && !seen.contains(p)) {
            seen.insert(p);
            p = nodes.at(p).parentIndex;
        }
        if (p == index)
            leaves.append(i);
    }
    return leaves;
}

} // namespace kestrova
