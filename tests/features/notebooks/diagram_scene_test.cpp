/*
 * Checks where the parts of a diagram end up once its text has been read and laid out. Source text
 * goes through MermaidReader into a Diagram, and DiagramLayout or DiagramWorker turns that into a
 * DiagramScene. Most checks compare positions with each other, such as above, left of or inside,
 * so they hold whatever the exact sizes are. Graphs need a layout backend and come back without a
 * value when there is none.
 */
#include "features/notebooks/diagram/diagram_scene.h"
#include "features/notebooks/diagram/diagram_worker.h"
#include "features/notebooks/diagram/mermaid_reader.h"
#include "platform/graph_layout_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A size in pixels rather than points keeps text measurements independent of the screen's
// resolution.
QFont font()
{
    QFont f;
    f.setPixelSize(14);
    return f;
}

Diagram read(const char *source)
{
    const MermaidReader::Read r = MermaidReader::read(QString::fromUtf8(source));
    EXPECT_EQ(r.outcome, MermaidReader::Outcome::drawn) << source;
    return r.diagram;
}

// Returns a reference into the scene, so the scene must outlive it. When no text matches, the
// failure is recorded and a static empty box is returned, which lets the caller finish its checks.
const DiagramScene::Box &box(const DiagramScene &s, const char *text)
{
    for (const DiagramScene::Box &b : s.boxes)
        if (b.text == QString::fromUtf8(text))
            return b;
    static DiagramScene::Box none;
    ADD_FAILURE() << "no box " << text;
    return none;
}

TEST(DiagramScene, GraphsArePlacedAlongTheirDirectionWithLabelsOnTheirLines)
{
    const std::optional<DiagramScene> down = DiagramLayout::place(read("flowchart TD\n A[Top] -->|goes| B[Bottom]"), font());
    ASSERT_TRUE(down) << "the graph module did not place the graph";
    const QRectF top = box(*down, "Top").rect;
    const QRectF bottom = box(*down, "Bottom").rect;
    EXPECT_LT(top.bottom(), bottom.top());
    ASSERT_EQ(down->lines.size(), 1);
    EXPECT_EQ(down->lines[0].endHead, FlowGraph::Head::arrow);
    // The tip must lie within 3 of the middle of the lower box's top edge.
    EXPECT_LT(QLineF(down->lines[0].endTip, QPointF(bottom.center().x(), bottom.top())).length(), 3)
        << "the line ends at the box it points to";
    ASSERT_EQ(down->labels.size(), 1);
    EXPECT_GT(down->labels[0].rect.center().y(), top.bottom());
    EXPECT_LT(down->labels[0].rect.center().y(), bottom.top());
    EXPECT_TRUE(QRectF(QPointF(0, 0), down->size).contains(top.united(bottom)));

    const std::optional<DiagramScene> across = DiagramLayout::place(read("graph LR\n A[Left] --> B[Right]"), font());
    ASSERT_TRUE(across);
    EXPECT_LT(box(*across, "Left").rect.right(), box(*across, "Right").rect.left());

    // Out is joined to b by a line but named outside the subgraph, so the frame must hold One and
    // Two and leave Out alone.
    const std::optional<DiagramScene> framed =
        DiagramLayout::place(read("flowchart TB\n subgraph S [Inside]\n  a[One] --> b[Two]\n end\n b --> c[Out]"), font());
    ASSERT_TRUE(framed);
    ASSERT_EQ(framed->frames.size(), 1);
    EXPECT_TRUE(framed->frames[0].rect.contains(box(*framed, "One").rect));
    EXPECT_TRUE(framed->frames[0].rect.contains(box(*framed, "Two").rect));
    EXPECT_FALSE(framed->frames[0].rect.intersects(box(*framed, "Out").rect));
}

TEST(DiagramScene, WithoutTheGraphModuleAGraphIsNotPlaced)
{
    // The override applies to the whole process, so the last line clears it for later tests.
    GraphLayoutBackend::setOverride(&GraphLayoutBackend::unavailable());
    EXPECT_FALSE(DiagramLayout::place(read("flowchart TD\n A --> B"), font()));
    EXPECT_TRUE(DiagramLayout::place(read("pie\n \"a\" : 1"), font())) << "a pie needs no graph layout";
    GraphLayoutBackend::setOverride(nullptr);
}

TEST(DiagramScene, SequencesRunDownTheirColumns)
{
    const DiagramScene s = DiagramLayout::placeSequence(
        read("sequenceDiagram\n participant A as Alice\n participant B as Bob\n A->>B: a fairly long first message\n"
             " loop again\n B-->>A: back\n end\n Note over A,B: both")
            .sequence,
        font());
    const QRectF alice = box(s, "Alice").rect;
    const QRectF bob = box(s, "Bob").rect;
    EXPECT_LT(alice.right(), bob.left());
    // Each participant has one lifeline, and the lines that remain are the two messages, in the
    // order they were written.
    int lifelines = 0;
    QList<qreal> messageYs;
    for (const DiagramScene::Line &l : s.lines) {
        if (l.lifeline)
            ++lifelines;
        else
            messageYs << l.endTip.y();
    }
    EXPECT_EQ(lifelines, 2);
    ASSERT_EQ(messageYs.size(), 2);
    EXPECT_LT(messageYs[0], messageYs[1]);
    ASSERT_EQ(s.frames.size(), 1);
    EXPECT_EQ(s.frames[0].kind, "loop");
    EXPECT_GT(messageYs[1], s.frames[0].rect.top());
    EXPECT_LT(messageYs[1], s.frames[0].rect.bottom());
    const DiagramScene::Label &first = s.labels.first();
    EXPECT_GE(first.rect.left(), alice.center().x()) << "a message's text fits between its columns";
    EXPECT_LE(first.rect.right(), bob.center().x());
}

TEST(DiagramScene, PieSlicesShareTheCircleByValue)
{
    const DiagramScene s = DiagramLayout::placePie(read("pie title Pets\n \"Dogs\" : 3\n \"Cats\" : 1").pie, font());
    ASSERT_EQ(s.slices.size(), 2);
    // Dogs have 3 of 4 parts, so 270 of 360 degrees, and the Cats slice starts where that one
    // ends.
    EXPECT_DOUBLE_EQ(s.slices[0].spanDegrees, 270);
    EXPECT_DOUBLE_EQ(s.slices[1].startDegrees, 270);
    EXPECT_EQ(s.slices[0].percent, "75%");
    ASSERT_EQ(s.legend.size(), 2);
    EXPECT_EQ(s.legend[1].text, "Cats");
}

TEST(DiagramScene, TheWorkerPlacesOffTheCallersThread)
{
    const std::optional<DiagramScene> placed =
        runTask(DiagramWorker::place(read("stateDiagram-v2\n [*] --> Idle\n Idle --> [*]"), font()));
    ASSERT_TRUE(placed);
    // Three and not two: [*] is one box as a start and another as an end, with Idle between them.
    EXPECT_EQ(placed->boxes.size(), 3);
}

} // namespace
