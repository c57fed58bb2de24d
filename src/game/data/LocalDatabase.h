// The rule of every step on the local database: it runs only while the remote switch
// "LocalDatabaseIsOn" is on, and a failure is reported (the analytics event
// "localDatabaseException") and then treated as finding nothing.
#pragma once

#include "engine/io/Database.h"

#include <exception>
#include <functional>
#include <string>

namespace Tessary2 {

class LocalDatabase {
public:
    static bool IsOn();
    // The open database of the scene's manager, or null when there is none.
    static tess::Database* Db();

    // Runs `step(db)`; answers `fallback` when the switch is off, there is no database, or the
    // step fails.
    template <class R, class F> static R Run(const char* origin, R fallback, F&& step)
    {
        if (!IsOn()) return fallback;
        try {
            auto* db = Db();
            if (!db) return fallback;
            return step(*db);
        } catch (const std::exception& e) {
            Report(origin, e);
            return fallback;
        }
    }
    template <class F> static void Run(const char* origin, F&& step)
    {
        Run(origin, 0, [&](tess::Database& db) {
            step(db);
            return 0;
        });
    }

    static void Report(const char* origin, const std::exception& e);
    // Told of every failure instead of the analytics event: the exception's full text and its
    // message (tests).
    static inline std::function<void(const std::string& exception, const std::string& message)> FailureReported;
};

}  // namespace Tessary2
