#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

// A failure answered by the other side of a channel. `code` is "not_implemented" when no
// native side serves the channel or the method, the way a missing native plugin answers.
class ChannelException : public std::exception
{
public:
    ChannelException(QString code, QString message);
    const char *what() const noexcept override { return m_what.constData(); }
    QString code() const { return m_code; }
    QString message() const { return m_message; }
    bool isNotImplemented() const { return m_code == QLatin1String("not_implemented"); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

class MethodChannel;

// The native side of a named channel: the platform layer's Linux stand-in for a companion
// process. It answers the app's calls and may call the app back through `channel()`.
class NativeSide
{
public:
    virtual ~NativeSide() = default;
    // Throw ChannelException to answer an error (notImplemented() for an unknown method).
    virtual QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) = 0;

    static ChannelException notImplemented(const QString &method);
};

// A named message channel between the app and its native side.
class MethodChannel : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<QVariant>(const QString &method, const QVariant &arguments)>;

    // One channel object per name for the whole process.
    static MethodChannel &named(const QString &name);

    QString name() const { return m_name; }

    // App → native. Throws ChannelException("not_implemented") without a native side.
    QCoro::Task<QVariant> invokeMethod(const QString &method, const QVariant &arguments = {});

    // Native → app: the app's handler for calls from the native side.
    void setMethodCallHandler(Handler handler);
    bool hasMethodCallHandler() const { return static_cast<bool>(m_handler); }
    QCoro::Task<QVariant> callApp(const QString &method, const QVariant &arguments = {});

    // The native side serving this channel; the registry keeps it alive.
    static void registerNativeSide(const QString &name, std::shared_ptr<NativeSide> side);
    static void unregisterNativeSide(const QString &name);
    static std::shared_ptr<NativeSide> nativeSide(const QString &name);

private:
    explicit MethodChannel(QString name);

    QString m_name;
    Handler m_handler;
};
