/*
 * Tests the small local HTTP listener that catches the browser's redirect at the end of a sign-in.
 * Raw sockets play the browser, so a request can arrive in pieces, be far too long or stop
 * halfway. A complete answer is reported through the received signal, gets the page and ends the
 * listening, whereas a broken request is dropped and the listener goes on waiting.
 */
#include "services/sign_in/loopback_receiver.h"

#include "support/test_env.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

const QByteArray kAnswer = "GET /?code=c1&state=s1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class LoopbackReceiverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The signal is connected before listening starts, so no answer can arrive unnoticed.
        QObject::connect(&receiver, &LoopbackReceiver::received, &receiver,
                         [this](const QUrlQuery &answer) { answers.append(answer); });
        ASSERT_TRUE(receiver.listen());
    }

    void connectTo(QTcpSocket &client)
    {
        // Replies are collected per socket, by its address, so that a test can tell what each
        // client was sent.
        QObject::connect(&client, &QTcpSocket::readyRead, &client, [this, &client] { replies[&client] += client.readAll(); });
        client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(receiver.redirectUri().port()));
        ASSERT_TRUE(client.waitForConnected(2000));
    }

    // Whether the receiver hung up on `client`; what it sent before is in `replies`.
    bool hungUp(QTcpSocket &client)
    {
        return TestEnv::waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; });
    }

    LoopbackReceiver receiver;
    QList<QUrlQuery> answers;
    QHash<QTcpSocket *, QByteArray> replies;
};

} // namespace

TEST_F(LoopbackReceiverTest, AnAnswerSentInPiecesBesideAnIdleClientGetsItsWholePage)
{
    // Far more than a socket takes at once, and no two stretches alike: the page goes out over
    // many wake-ups and any byte out of place shows.
    QByteArray page;
    for (int i = 0; page.size() < 4 * 1024 * 1024; ++i)
        page += QByteArray::number(i) + ' ';
    receiver.setPage([&](const QUrlQuery &) { return page; });

    QTcpSocket idle;
    connectTo(idle);
    QTcpSocket browser;
    connectTo(browser);
    // The request is 52 bytes long and goes out as 16, 16, 16 and 4. The blank line that ends it
    // is the last piece, so the receiver has to keep what came before. The pump after each write
    // gives it the chance to read the pieces one at a time.
    for (qsizetype at = 0; at < kAnswer.size(); at += 16) {
        browser.write(kAnswer.mid(at, 16));
        ASSERT_TRUE(browser.waitForBytesWritten(2000));
        TestEnv::pump(5);
    }
    ASSERT_TRUE(hungUp(browser));
    const QByteArray reply = replies.value(&browser);
    // The first blank line ends the head, and the body starts four bytes after it.
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(reply.left(headEnd).contains("Content-Length: " + QByteArray::number(page.size())));
    EXPECT_TRUE(reply.mid(headEnd + 4) == page) << reply.size() - headEnd - 4 << " of " << page.size() << " bytes";
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().queryItemValue(QStringLiteral("code")), QStringLiteral("c1"));
    // The receiver stops listening after one answer, yet the idle client stays connected until
    // close.
    EXPECT_FALSE(receiver.isListening());

    // The one that never spoke is let go when the receiver closes, with nothing said.
    EXPECT_EQ(idle.state(), QAbstractSocket::ConnectedState);
    receiver.close();
    ASSERT_TRUE(hungUp(idle));
    EXPECT_TRUE(replies.value(&idle).isEmpty());
}

TEST_F(LoopbackReceiverTest, AnOversizedOrUnfinishedRequestGetsNoAnswerAndTheListenerWaits)
{
    QTcpSocket flood;
    connectTo(flood);
    // These 20 KiB contain no line end, so the request never completes and only a size limit can
    // end it.
    flood.write(QByteArray(20 * 1024, 'a'));
    ASSERT_TRUE(hungUp(flood)) << "cut off past the request limit";
    EXPECT_TRUE(replies.value(&flood).isEmpty());

    QTcpSocket early;
    connectTo(early);
    // Half of the request is 26 bytes, which stops inside the first line.
    early.write(kAnswer.left(kAnswer.size() / 2));
    ASSERT_TRUE(early.waitForBytesWritten(2000));
    early.disconnectFromHost();
    // No event marks that nothing happened, so the receiver gets 50 ms to deal with the hang-up.
    TestEnv::pump(50);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(receiver.isListening());

    // After two failed clients, a proper request must still be answered.
    QTcpSocket browser;
    connectTo(browser);
    browser.write(kAnswer);
    ASSERT_TRUE(hungUp(browser));
    EXPECT_TRUE(replies.value(&browser).startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(answers.size(), 1);
}
