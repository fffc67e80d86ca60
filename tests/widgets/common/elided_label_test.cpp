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
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LT(label->text().size(), name.size());
    EXPECT_EQ(label->toolTip(), name);
    EXPECT_EQ(label->fullText(), name);

    const int nameWidth = label->fontMetrics().horizontalAdvance(name);
    row.resize(nameWidth + 40, 30);
    EXPECT_EQ(label->text(), name);
    // It takes the room it gets: a long name does not make its row ask for more.
    EXPECT_LT(row.sizeHint().width(), nameWidth);

    const QString markup = QStringLiteral("<b>Short</b>");
    label->setFullText(markup);
    EXPECT_EQ(label->text(), markup);
    EXPECT_EQ(label->toolTip(), markup);
    // Drawn as typed, tags and all, not as a bold "Short".
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(markup));
}
