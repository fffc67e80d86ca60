/*
 * Drives the mind map code from outline text to what the user sees, without a window. Markdown
 * headings go in, and the tests read back either the JSON for jsMind or the positioned boxes of a
 * layout whose node sizes come from a callback. The conversion and the layout are called as static
 * functions, so those tests share no state. The zoom object does keep state between calls, so its
 * test is one long sequence in which the order of the steps matters.
 */
#include "features/notebooks/mind_map.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// A rejected outline comes back as an empty object, so a caller has to check for that before it
// trusts what it reads from the root.
QJsonObject data(const QString &outline)
{
    const std::optional<QJsonObject> map = MindMap::markdownToJsMind(outline);
    return map ? map->value("data").toObject() : QJsonObject();
}

// A node without "children" and one with an empty list both give an empty array here. Where the
// difference matters, the tests ask contains("children") on the node itself.
QJsonArray kids(const QJsonObject &node)
{
    return node.value("children").toArray();
}

TEST(MindMap, AnOutlineBecomesATreeOfItsHeadings)
{
    // The blank first line is deliberate input: it must not stop Alpha from being found as the
    // root. Ids follow the order of the headings in the text, not their depth, so Beta is nd1, its
    // child Gamma nd2, and Delta nd3.
    const std::optional<QJsonObject> map = MindMap::markdownToJsMind(QStringLiteral("\n# Alpha\n## Beta\n### Gamma\n## Delta\n"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->value("format").toString(), "node_tree");
    EXPECT_EQ(map->value("meta").toObject(), (QJsonObject{{"name", "mindmap"}, {"version", "0.2"}}));
    const QJsonObject root = map->value("data").toObject();
    EXPECT_EQ(root.value("id").toString(), "root");
    EXPECT_EQ(root.value("topic").toString(), "Alpha");
    EXPECT_EQ(root.value("background-color").toString(), "#2C3E50");
    const QJsonArray children = kids(root);
    ASSERT_EQ(children.size(), 2);
    const QJsonObject beta = children[0].toObject();
    const QJsonObject delta = children[1].toObject();
    EXPECT_EQ(beta.value("id").toString(), "nd1");
    EXPECT_EQ(beta.value("direction").toString(), "right");
    EXPECT_EQ(beta.value("background-color").toString(), "#4A90E2");
    EXPECT_EQ(delta.value("id").toString(), "nd3");
    EXPECT_EQ(delta.value("direction").toString(), "left");
    // The second branch takes the second colour. Colour goes by the position among the root's
    // children, so Gamma in between uses none up.
    EXPECT_EQ(delta.value("background-color").toString(), "#50C878");
    EXPECT_FALSE(delta.contains("children")) << "only a node with sub-headings lists children";
    const QJsonObject gamma = kids(beta)[0].toObject();
    EXPECT_EQ(gamma.value("id").toString(), "nd2");
    EXPECT_EQ(gamma.value("background-color").toString(), "#4A90E2") << "a branch keeps its colour";
    // A side is written on the root's direct children; a deeper node carries none of its own.
    EXPECT_FALSE(gamma.contains("direction"));
    EXPECT_EQ(gamma.value("foreground-color").toString(), "#fff");
}

TEST(MindMap, HeadingsAndItemsFollowTheOutlineRules)
{
    const struct {
        const char *name;
        const char *outline;
        // The lambdas return void because gtest's ASSERT macros need that. A failed ASSERT leaves
        // just the lambda, and the loop goes on with the next case.
        std::function<void(const QJsonObject &root)> check;
    } cases[] = {
        {"one heading", "# Only", [](const QJsonObject &r) {
             // The root has a "children" list even when it is empty, whereas a leaf below it has
             // no such key.
             ASSERT_TRUE(r.contains("children"));
             EXPECT_TRUE(kids(r).isEmpty());
         }},
        {"three children: two right, one left", "# R\n## a\n## b\n## c", [](const QJsonObject &r) {
             // With an odd count the right half gets the extra branch: of three children, indexes
             // 0 and 1 go right and index 2 goes left.
             const QJsonArray c = kids(r);
             ASSERT_EQ(c.size(), 3);
             EXPECT_EQ(c[1].toObject().value("direction").toString(), "right");
             EXPECT_EQ(c[2].toObject().value("direction").toString(), "left");
         }},
        {"the ninth child takes the first colour again", "# R\n## 1\n## 2\n## 3\n## 4\n## 5\n## 6\n## 7\n## 8\n## 9",
         [](const QJsonObject &r) { EXPECT_EQ(kids(r)[8].toObject().value("background-color").toString(), "#4A90E2"); }},
        {"a higher heading after the root still hangs under it", "## Two\n# One", [](const QJsonObject &r) {
             // The first heading becomes the root whatever its level. The later "# One" outranks
             // "## Two" but must not replace it or be dropped, so it becomes a child.
             EXPECT_EQ(r.value("topic").toString(), "Two");
             ASSERT_EQ(kids(r).size(), 1);
             EXPECT_EQ(kids(r)[0].toObject().value("topic").toString(), "One");
         }},
        {"only the first item is the note, shown on a leaf", "# R\n## Leaf\n- first\n- second\n## Parent\n- hidden\n### Kid",
         [](const QJsonObject &r) {
             // Leaf has two items and shows the first. Parent has a sub-heading, so its item stays
             // out of the topic.
             EXPECT_EQ(kids(r)[0].toObject().value("topic").toString(), "Leaf<br><small>first</small>");
             EXPECT_EQ(kids(r)[1].toObject().value("topic").toString(), "Parent");
         }},
        {"the root's note is never shown", "# R\n- about", [](const QJsonObject &r) { EXPECT_EQ(r.value("topic").toString(), "R"); }},
        {"markup in a heading is shown as typed", "# R\n## <b>Salt</b> & \"pepper\"\n- a < b", [](const QJsonObject &r) {
             // The topic is HTML, so the typed text is escaped before the br and small tags are
             // put around the note; escaping afterwards would show those tags as text. Double
             // quotes stay as they are.
             EXPECT_EQ(kids(r)[0].toObject().value("topic").toString(),
                       "&lt;b&gt;Salt&lt;/b&gt; &amp; \"pepper\"<br><small>a &lt; b</small>");
         }},
        {"other lines are ignored", "# R\n* star\n+ plus\n1. one\n####### seven\n## Kid", [](const QJsonObject &r) {
             // Seven hashes are one more than a markdown heading can have, so that line adds no
             // node, and neither do the star, plus and numbered lines.
             ASSERT_EQ(kids(r).size(), 1);
             EXPECT_EQ(kids(r)[0].toObject().value("topic").toString(), "Kid");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject root = data(QString::fromUtf8(c.outline));
        ASSERT_FALSE(root.isEmpty());
        c.check(root);
    }
    // Items without a heading have nothing to hang from, so the result is empty rather than a map
    // with a made-up root. Empty input ends the same way.
    EXPECT_FALSE(MindMap::markdownToJsMind(QStringLiteral("- only\n- items")));
    EXPECT_FALSE(MindMap::markdownToJsMind(QString()));
}

TEST(MindMap, TheLayoutGrowsEachHalfOutwardsWithoutOverlaps)
{
    const std::optional<MindMapNode> root =
        MindMap::fromOutline(QStringLiteral("# Root\n## R1\n### R1a\n### R1b\n## R2\n## L1\n## L2\n### L2a"));
    ASSERT_TRUE(root);
    // The caller supplies the sizes, so fixed ones keep the result independent of fonts: 120 by 40
    // for the root, 80 by 30 for the rest.
    const MindMap::Layout laid = MindMap::layout(*root, [](const MindMapNode &, bool isRoot) {
        return isRoot ? QSizeF(120, 40) : QSizeF(80, 30);
    });
    ASSERT_EQ(laid.nodes.size(), 8);
    // Every node but the root has one link to its parent, which makes 8 - 1 = 7.
    EXPECT_EQ(laid.links.size(), 7);
    const QRectF rootRect = laid.nodes[0].rect;
    // The root is centred on the origin, so its box runs from -60 to 60 across. Right-hand boxes
    // must therefore start beyond 60 and left-hand ones end before -60.
    EXPECT_EQ(rootRect.center(), QPointF(0, 0));
    for (const MindMap::Placed &p : laid.nodes) {
        if (p.depth == 0)
            continue;
        if (p.node->right)
            EXPECT_GT(p.rect.left(), rootRect.right()) << p.node->title.toStdString();
        else
            EXPECT_LT(p.rect.right(), rootRect.left()) << p.node->title.toStdString();
        // QRectF::intersects is false for boxes that merely share an edge, so this forbids overlap
        // but does not demand a gap. Comparing addresses keeps a box from being tested against
        // itself.
        for (const MindMap::Placed &q : laid.nodes)
            if (&p != &q)
                EXPECT_FALSE(p.rect.intersects(q.rect)) << p.node->title.toStdString() << " " << q.node->title.toStdString();
        EXPECT_TRUE(laid.bounds.contains(p.rect));
    }
}

TEST(MindMap, ZoomStepsWheelAndPinchKeepTheirRules)
{
    MindMapZoom z;
    EXPECT_EQ(z.zoomIn(), 115);
    EXPECT_EQ(z.resetZoom(), 100);
    // A step is 15 points, so ten steps from 100 reach 250 exactly and the other ten must change
    // nothing.
    for (int i = 0; i < 20; ++i)
        z.zoomIn();
    EXPECT_EQ(z.percent(), 250);
    for (int i = 0; i < 30; ++i)
        z.zoomOut();
    // Going down from 250 in steps of 15 passes 40 and would land on 25. Expecting 30 shows that
    // the last step is cut to the limit, not skipped.
    EXPECT_EQ(z.percent(), 30);

    z.resetZoom();
    EXPECT_FALSE(z.lockedWheel(100, false)) << "a plain wheel scrolls the note";
    EXPECT_EQ(z.percent(), 100);
    // The wheel is taken, so the note does not scroll, although 25 units are too few for a step.
    // They are kept, and the next 15 complete the 40.
    EXPECT_TRUE(z.lockedWheel(25, true));
    EXPECT_EQ(z.percent(), 100);
    EXPECT_TRUE(z.lockedWheel(15, true));
    EXPECT_EQ(z.percent(), 85) << "40 units down zoom out one step";
    // A change of direction drops the 30 units gathered so far and starts again at -30, so -10
    // more reaches -40 and zooms in once. If the units were simply added up, the sum would be -10
    // and no step would follow.
    z.lockedWheel(30, true);
    z.lockedWheel(-30, true);
    EXPECT_EQ(z.percent(), 85) << "turning back starts the count again";
    z.lockedWheel(-10, true);
    EXPECT_EQ(z.percent(), 100);

    // Pinch scales are measured from the start of the gesture, not from the previous call. This
    // call sets the starting point that the first step is compared with.
    z.pinchStarted();
    z.lockedPinch(1.1);
    EXPECT_EQ(z.percent(), 100);
    z.lockedPinch(1.15);
    EXPECT_EQ(z.percent(), 115);
    // 1.3 / 1.15 is about 1.13, short of the 1.15 a further step needs. The product 1.15 * 1.15
    // below is exactly that ratio.
    z.lockedPinch(1.3);
    EXPECT_EQ(z.percent(), 115) << "the next step needs a further 1.15 from the last";
    z.lockedPinch(1.15 * 1.15);
    EXPECT_EQ(z.percent(), 130);
    // Back at 1.15 the scale has shrunk by a factor of 1.15 since the last step, so one step is
    // undone within the same gesture.
    z.lockedPinch(1.15);
    EXPECT_EQ(z.percent(), 115);

    // The return value tells whether the mode changed, so setting the same value twice gives false
    // the second time.
    EXPECT_TRUE(z.setInteractive(true));
    EXPECT_FALSE(z.setInteractive(true));
    // The height is 70 percent of the one given, but at least 420: 700 gives 490, while 500 would
    // give 350 and is raised.
    EXPECT_EQ(MindMapZoom::mapHeight(700), 490);
    EXPECT_EQ(MindMapZoom::mapHeight(500), 420);
}

} // namespace
