#pragma once

// Small rules of the session's requests.
class ApiUtils
{
public:
    // Whether the clock's local hour is below 8 or at least 20: an answer's night flag.
    static bool isNightTime();
};
