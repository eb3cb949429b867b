#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova {

// A failure of the workbook export, carrying the description the user reads
// after "输出到Execl失败: ".
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

} // namespace kestrova
