// Day counts kept by the native side.
#pragma once

#include <string_view>

class NimboSta {
public:
    // Days on which the app was opened.
    static int GetAppOpenDays();
    // Days since the install.
    static int GetAppTotalDays();
};

class NimboSta_Android {
public:
    static constexpr std::string_view javaClassPath = "com.nimbo.velmo.NimboSta";
};
