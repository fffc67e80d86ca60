#pragma once

#include "features/notebooks/diagram/diagram.h"

#include <QString>
#include <QStringList>

// Reads diagram source in the mermaid language: flowcharts ("flowchart", "graph"), sequence
// diagrams, state diagrams, mind maps and pies. Other kinds mermaid knows are shown as their
// source; text that is none of these, or that breaks its kind's rules, is unreadable. Pure,
// and safe on any text.
namespace MermaidReader {

enum class Outcome { drawn, shownAsSource, unreadable };

struct Read {
    Outcome outcome = Outcome::unreadable;
    Diagram diagram;
};

Read read(const QString &source);

// Statements of the source: its lines without comments, blank lines or a leading
// configuration block, trimmed.
QStringList statements(const QString &source);
// A label as shown: quotes and markdown-string backticks dropped, "<br>" as a line break,
// entities such as "#quot;" and "&amp;" as their characters.
QString labelText(QString text);

// Each kind's reader; none when the statements break its rules. `lines` starts after the
// kind's first line.
std::optional<FlowGraph> readFlowchart(const QString &header, const QStringList &lines);
std::optional<FlowGraph> readState(const QString &header, const QStringList &lines);
std::optional<SequenceDiagram> readSequence(const QStringList &lines);
std::optional<MindMapNode> readMindmap(const QString &source);
std::optional<PieDiagram> readPie(const QString &header, const QStringList &lines);

} // namespace MermaidReader
