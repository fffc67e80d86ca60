#pragma once

#include <QList>
#include <QString>

// Left-to-right runs (Latin words, numbers, formulas such as "1 N = 1 kg·m/s²") inside a
// right-to-left paragraph. Left alone, the bidirectional algorithm splits such a run at its
// spaces and numbers ("1:50 000" shows as "000 1:50"); isolated (U+2066 … U+2069) it reads as
// one unit in its own order.
namespace BidiRuns {

struct Run
{
    int start = 0; // the run's first code unit
    int end = 0;   // one past its last
    // A short formula, a number or a scale: kept on one line (its spaces do not break).
    bool keepTogether = false;
};

// The runs of one paragraph, in order. A run starts at a Latin letter or a digit (or a sign
// just before a digit), spans the spaces and punctuation between such characters and ends at
// the last of them (a "%" after a number included); an Arabic-script letter or mark, a line
// or paragraph break ends it. A text that already holds direction controls gets none.
QList<Run> leftToRightRuns(const QString &text);

// The text with each run wrapped in a left-to-right isolate and, where it is kept together,
// its spaces made no-break. Meant for right-to-left paragraphs; left-to-right ones need none.
// With `positions`, where each of the text's code units (and its end) stands in the result,
// so that ranges over the text (highlights) can follow it.
QString isolated(const QString &text, QList<int> *positions = nullptr);

// The characters `isolated` adds, which a reader does not see.
bool isIsolateMark(QChar c);

} // namespace BidiRuns
