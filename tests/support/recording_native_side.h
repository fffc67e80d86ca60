#pragma once

#include "platform/method_channel.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

// A native side that keeps every call and answers each method with what the test set (true
// when unset); an answer that is a ChannelException code fails the call with it.
class RecordingNativeSide : public NativeSide
{
public:
    struct Call {
        QString method;
        QVariantMap arguments;
    };

    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override
    {
        calls.append(Call{method, arguments.toMap()});
        if (failing.contains(method))
            throw ChannelException(failing.value(method), QStringLiteral("refused"));
        co_return answers.value(method, true);
    }

    QStringList methods() const
    {
        QStringList out;
        for (const Call &c : calls)
            out << c.method;
        return out;
    }
    QList<Call> callsOf(const QString &method) const
    {
        QList<Call> out;
        for (const Call &c : calls)
            if (c.method == method)
                out << c;
        return out;
    }

    QList<Call> calls;
    QHash<QString, QVariant> answers;
    QHash<QString, QString> failing;
};
