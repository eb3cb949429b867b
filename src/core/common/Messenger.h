#pragma once

#include <QString>
#include <QList>

namespace kestrova {

enum class MessageIcon { None, Information };

// Every message box of the system goes through this interface, so windows and
// computations can be driven by tests that record what would have been shown.
class Messenger {
public:
    virtual ~Messenger() = default;
    // A modal box with an OK button.  An empty caption means the application title.
    virtual void inform(const QString &text, const QString &caption = {},
                        MessageIcon icon = MessageIcon::Information) = 0;
    // The one question of the system: Yes / No with the information icon.
    virtual bool askYesNo(const QString &text, const QString &caption = {}) = 0;
};

// Records every message instead of showing it; questions are answered from a queue.
class RecordingMessenger : public Messenger {
public:
    struct Entry {
        QString text;
        QString caption;
        MessageIcon icon = MessageIcon::None;
        bool question = false;
    };

    void inform(const QString &text, const QString &caption, MessageIcon icon) override
    {
        entries.append({text, caption, icon, false});
    }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        entries.append({text, caption, MessageIcon::Information, true});
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Entry &e : entries)
            out.append(e.text);
        return out;
    }

    QList<Entry> entries;
    QList<bool> answers;
};

} // namespace kestrova
