#include "gui/widgets/CenterInMainWindow.h"

#include <QWidget>

namespace kestrova {

void CenterInMainWindow(QWidget &window, const QWidget &client)
{
    const QSize outer = window.frameGeometry().size();
    // Ordinary division, as the layout rule states; pixels are whole in the end.
    const double left = (client.width() - outer.width()) / 2.0;
    const double top = (client.height() - outer.height()) / 2.0;
    QPoint origin(qRound(left), qRound(top));
    if (window.isWindow())
        origin = client.mapToGlobal(origin);
    else if (window.parentWidget() && window.parentWidget() != &client)
        origin = window.parentWidget()->mapFrom(&client, origin);
    window.move(origin);
}

} // namespace kestrova
