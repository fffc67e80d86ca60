/*
 * Feeds sample error texts to SignInFailure::forGoogle and SignInFailure::forApple and checks
 * which SignInMessage each text sorts to. The two providers have separate tables because the same
 * text can end differently: the 30 s timeout counts as noInternet for Google but as unableApple
 * for Apple. Texts that match nothing more specific, such as a 500 or missing data, fall to the
 * provider's own "unable" message.
 */
#include "services/sign_in/sign_in_failure.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *error;
    SignInMessage message;
};

} // namespace

TEST(SignInFailureTest, GoogleFailuresSortByTheFirstMatchingFragment)
{
    const Case cases[] = {
        {"PlatformException(sign_in_canceled)", SignInMessage::none},
        {"network_error: SocketException: the server could not be reached (1)", SignInMessage::noInternet},
        {"TimeoutException: no reply within 30 s", SignInMessage::noInternet},
        {"Server returned 500", SignInMessage::unableGoogle},
        {"Response missing token data", SignInMessage::unableGoogle},
        {"state_mismatch: the browser's answer was not for this sign-in", SignInMessage::unableGoogle},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // text tells which row it was.
    for (const Case &c : cases)
        EXPECT_EQ(SignInFailure::forGoogle(QString::fromLatin1(c.error)), c.message) << c.error;
}

TEST(SignInFailureTest, AppleFailuresSortByTheFirstMatchingFragment)
{
    const Case cases[] = {
        {"Sign in cancelled", SignInMessage::none},
        {"SocketException: the server could not be reached (1)", SignInMessage::noInternet},
        // A network text wins over a cancellation text in the same message.
        {"network_error after the user cancelled", SignInMessage::noInternet},
        {"Please remove app from Apple ID settings and try again", SignInMessage::appleReconnect},
        {"Sign in with Apple is not available on this device", SignInMessage::appleNotAvailable},
        {"Failed to generate Apple Sign In URL (503)", SignInMessage::unableApple},
        {"TimeoutException: no reply within 30 s", SignInMessage::unableApple},
        {"Missing authentication data", SignInMessage::unableApple},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SignInFailure::forApple(QString::fromLatin1(c.error)), c.message) << c.error;
}
