#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The learner's own order of decks, kept in the preferences store under `custom_box_order`.
class BoxOrderService
{
public:
    static inline const QString kKey = QStringLiteral("custom_box_order");

    // The saved order; empty when none is saved or the saved text is unreadable.
    static QCoro::Task<QStringList> getOrder();
    static QCoro::Task<> saveOrder(QStringList order);
    // Decks missing from the order first, newest first; then the ordered ones in order.
    static QList<QJsonObject> applyOrder(const QList<QJsonObject> &boxes, const QStringList &order);
};
