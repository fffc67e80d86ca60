#pragma once

#include <QString>

// The message a failed sign-in shows, chosen from the failure's text.
enum class SignInMessage {
    none,              // the user cancelled: nothing to say
    noInternet,        // errorNoInternet
    unableGoogle,      // loginUnableToSignIn
    unableApple,       // loginUnableApple
    appleReconnect,    // loginAppleReconnect
    appleNotAvailable, // loginAppleNotAvailable
};

namespace SignInFailure {

SignInMessage forGoogle(const QString &error);
SignInMessage forApple(const QString &error);

} // namespace SignInFailure
