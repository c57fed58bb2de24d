// The driver's commands, by name. Each file of commands adds its own at start-up through a
// `CommandRegistrar`, so a new command needs no edit of the parser or the driver.
#pragma once

#include "driver/DriverScript.h"

#include <functional>
#include <map>
#include <string>

namespace tess::drive {

class Driver;

struct Command {
    std::string name;
    std::string usage;  // "tap X Y | tap PATH"
    int minArgs = 0;
    int maxArgs = 0;  // -1: any number
    std::function<void(Driver&, const ScriptLine&)> run;
};

class CommandTable {
public:
    static CommandTable& Main();

    // Adds or replaces a command of that name.
    void Add(Command command);
    // Null for an unknown name.
    const Command* Find(const std::string& name) const;
    const std::map<std::string, Command>& All() const { return m_commands; }

private:
    std::map<std::string, Command> m_commands;
};

// `static CommandRegistrar r({...});` at namespace scope in a commands file.
struct CommandRegistrar {
    explicit CommandRegistrar(Command command) { CommandTable::Main().Add(std::move(command)); }
};

}  // namespace tess::drive
