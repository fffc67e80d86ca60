/*
 * Sorts the text of a failed sign-in into a message by looking for known fragments. Each provider
 * has its own ordered rule table and its own fallback, and pick() does the search for both.
 */
#include "services/sign_in/sign_in_failure.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace {

using Rule = std::pair<std::initializer_list<const char *>, SignInMessage>;

// The first rule with a fragment in the text decides.
SignInMessage pick(const QString &error, std::initializer_list<Rule> rules, SignInMessage otherwise)
{
    // Matching is case-sensitive, and rule order outranks position in the text. An empty or
    // unknown text falls through to the fallback.
    for (const Rule &rule : rules)
        for (const char *fragment : rule.first)
            if (error.contains(QLatin1String(fragment)))
                return rule.second;
    return otherwise;
}

} // namespace

namespace SignInFailure {

SignInMessage forGoogle(const QString &error)
{
    // Cancelling is tested first: "canceled" together with "network_error" stays silent.
    return pick(error,
                {
                    {{"canceled", "sign_in_canceled"}, SignInMessage::none},
                    {{"network_error", "SocketException", "TimeoutException"}, SignInMessage::noInternet},
                },
                SignInMessage::unableGoogle);
}

SignInMessage forApple(const QString &error)
{
    // Here connection trouble is tested first, so "Connection failed: canceled" gives noInternet.
    return pick(error,
                {
                    {{"SocketException", "Connection failed", "network_error"}, SignInMessage::noInternet},
                    {{"remove app from Apple ID settings"}, SignInMessage::appleReconnect},
                    {{"not available on this device", "simulator"}, SignInMessage::appleNotAvailable},
                    {{"canceled", "cancelled", "Sign in cancelled"}, SignInMessage::none},
                },
                SignInMessage::unableApple);
}

} // namespace SignInFailure
