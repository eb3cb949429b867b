#pragma once

#include "core/common/Messenger.h"

class QWidget;

namespace kestrova {

// The desktop's message boxes: modal, OK only (or Yes/No), information icon or none.
class MessageBoxMessenger : public Messenger {
public:
    explicit MessageBoxMessenger(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    void inform(const QString &text, const QString &caption, MessageIcon icon) override;
    bool askYesNo(const QString &text, const QString &caption) override;

private:
    QWidget *m_parent;
};

} // namespace kestrova
