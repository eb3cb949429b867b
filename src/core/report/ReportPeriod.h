#pragma once

#include <QString>

namespace kestrova {

// The period of one report: the year and month texts exactly as the window's
// choices hold them ("2026", "03").  Statements compare dates as yyyymm texts.
struct ReportPeriod {
    QString year;  // four digits
    QString month; // two digits "01".."12"

    QString yearMonth() const { return year + month; }
    QString january() const { return year + QStringLiteral("01"); }
    QString december() const { return year + QStringLiteral("12"); }
    bool isJanuary() const { return month == QLatin1String("01"); }
    int monthNumber() const { return month.toInt(); }

    // The month name the budget adjustment table uses; anything that is not
    // 1..11 reads as the last month.
    QString monthWord() const
    {
        static const char *const words[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                            "七月", "八月", "九月", "十月", "十一月"};
        const int m = monthNumber();
        if (m >= 1 && m <= 11)
            return QString::fromUtf8(words[m - 1]);
        return QStringLiteral("十二月");
    }
};

// Which of the two amount columns a computation fills.
enum class AmountVariant { Monthly, YearToDate };

} // namespace kestrova
