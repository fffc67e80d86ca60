// A one-line label for names of any length: what does not fit ends in an ellipsis, the whole
// name stays in its tooltip, and markup in a name is shown as typed.
#include "widgets/common/elided_label.h"

#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ElidedLabel, CutsWhatDoesNotFitAndShowsItAllAgainOnceThereIsRoom)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString name = QStringLiteral("Cell biology lecture notes, week one and two.pdf");
    auto *label = new ElidedLabel(name, &row);
    layout->addWidget(label);

    row.resize(80, 30);
    row.show();
    EXPECT_LE(label->width(), 80) << "it takes the room it gets, not the name's width";
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LT(label->text().size(), name.size());
    EXPECT_EQ(label->toolTip(), name);
    EXPECT_EQ(label->fullText(), name);

    row.resize(label->fontMetrics().horizontalAdvance(name) + 40, 30);
    EXPECT_EQ(label->text(), name);

    label->setFullText(QStringLiteral("<b>Short</b>"));
    EXPECT_EQ(label->text(), QStringLiteral("<b>Short</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->toolTip(), QStringLiteral("<b>Short</b>"));
}
