#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// What every way in does once the server has issued a session token, and the profile copy the
// splash screen and Google sign-in keep in the preferences.
namespace SignInSession {

// Chooses the device identifier (the token's "device_id", else the stable default), stores the
// pair in the keychain and then makes it this run's session. Answers the device identifier.
QCoro::Task<QString> save(QString token);

// Writes "user_email", "username" and "user_location" from a user-information record, in that
// order; the first member that is not a text ends it and what was written stays.
void storeUserInfo(const QJsonObject &data);

// GET "/v1/authentication/user-info" and storeUserInfo of its "data". Never fails: a failure is
// logged under `tag` (the REST client has shown its own toast).
QCoro::Task<> fetchAndSaveUserInfo(QString tag);

} // namespace SignInSession
