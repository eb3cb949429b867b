#pragma once

#include <QString>

#include <memory>

class QProgressDialog;

namespace kestrova {

// A dialog that says what a long piece of work on the window thread is
// doing, instead of a bare wait cursor: shown at once, no cancel button,
// repainted at every step.  It goes when the object goes.
class WorkProgress {
public:
    WorkProgress(const QString &title, const QString &text);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // The line under the text: what is being done now.
    void step(const QString &what);
    QString labelText() const;
    bool isVisible() const;

private:
    QString m_text;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace kestrova
