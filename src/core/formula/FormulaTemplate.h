#pragma once

#include "core/formula/FormulaEvaluator.h"

#include <QString>
#include <QVarLengthArray>

#include <string>
#include <utility>
#include <vector>

namespace kestrova {

class GridModel;

// A report formula (R3E+R5E-R7E) prepared for repeated evaluation against the
// report grid.  Evaluating it gives exactly what replacing every row reference
// by the value text of its cell and evaluating the resulting text gives, but
// the text is parsed once per pattern of signs of the referenced values, not
// once per evaluation.
//
// A row reference is an upper-case "R", a row number and the first upper-case
// "E" after it; only those two letters are special.  The row number is read as
// a 16-bit whole number (blanks around it allowed); row 0 is the header row
// and, like a row below the grid, names no figure.
class FormulaTemplate {
public:
    explicit FormulaTemplate(const QString &formula);

    QString formula() const { return m_formula; }

    // The value of the formula with the cells of `column`.  Throws FormulaError
    // (the error names the expression with the values filled in; a character
    // it points at is counted in the formula as stored).
    double evaluate(const GridModel &grid, int column) const;

    // The expression text with the references of `column` replaced, as the
    // script engine would have received it.  Throws FormulaError for a bad reference.
    QString expressionText(const GridModel &grid, int column) const;

    // Rows named by the references, in order (unreadable row numbers left out).
    std::vector<int> referencedRows() const;

private:
    struct Reference {
        QString rowText;   // the text between "R" and "E"
        int row = -1;      // valid when rowError is empty
        FormulaError::Kind errorKind = FormulaError::Kind::Reference;
        QString rowError;  // why rowText names no row
    };

    void prepareTemplate();
    using Magnitudes = QVarLengthArray<double, 16>;
    void readReferences(const GridModel &grid, int column, Magnitudes &magnitudes, std::string &signs) const;
    QString textWith(const Magnitudes &magnitudes, const std::string &signs) const;
    const CompiledExpression &compiledFor(const std::string &signs, const Magnitudes &magnitudes) const;
    // Compiles the filled-in text; a syntax error is reported at its place in the formula.
    CompiledExpression compileFilledIn(const Magnitudes &magnitudes, const std::string &signs) const;
    int formulaPosition(const Magnitudes &magnitudes, const std::string &signs, int filledInPosition) const;

    QString m_formula;
    std::vector<QString> m_literals; // text around the references: literal[i] precedes reference[i]
    std::vector<Reference> m_references;
    // Where each character of each literal, and each reference's "R", stands
    // in the formula: the literals lose the "R"s of pieces without an "E".
    std::vector<std::vector<int>> m_literalOrigins;
    std::vector<int> m_referenceOrigins;
    // Whether the literal text separates every reference from its neighbours,
    // so a reference can stand for one number token.  Otherwise (R3ER5E,
    // 2R3E, R3E.5) the filled-in text is parsed each time.
    bool m_tokenizable = false;
    std::vector<CompiledExpression::Token> m_tokens; // with one Slot token per reference
    mutable std::vector<std::pair<std::string, CompiledExpression>> m_compiled; // by sign pattern
};

} // namespace kestrova
