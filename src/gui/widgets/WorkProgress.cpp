/*
 * Owns a modal QProgressDialog with no cancel button that is shown on construction and destroyed
 * with the object. step() adds a line under the fixed text and pumps events, so the label repaints
 * while blocking work runs on the GUI thread.
 */
#include "gui/widgets/WorkProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace kestrova {

WorkProgress::WorkProgress(const QString &title, const QString &text)
    : m_text(text), m_dialog(std::make_unique<QProgressDialog>())
{
    m_dialog->setWindowTitle(title);
    m_dialog->setLabelText(text);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setRange(0, 0); // no count is known: a busy bar
    m_dialog->setMinimumDuration(0);
    m_dialog->setMinimumWidth(420);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->show();
    // Lets the dialog paint before the caller's work keeps the event loop busy.
    QCoreApplication::processEvents();
}

WorkProgress::~WorkProgress() = default;

void WorkProgress::step(const QString &what)
{
    m_dialog->setLabelText(m_text + QStringLiteral("\n") + what);
    m_dialog->setValue(0);
    QCoreApplication::processEvents();
}

QString WorkProgress::labelText() const
{
    return m_dialog->labelText();
}

bool WorkProgress::isVisible() const
{
    return m_dialog->isVisible();
}

} // namespace kestrova
