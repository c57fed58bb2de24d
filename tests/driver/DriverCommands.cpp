/*
 * Holds one process-wide map of commands, looked up by exact name.
 */
#include "driver/DriverCommands.h"

namespace tess::drive {

CommandTable& CommandTable::Main()
{
    // Built on first use, since registrars in other files may run before this file's statics.
    static CommandTable table;
    return table;
}

void CommandTable::Add(Command command)
{
    std::string name = command.name;
    m_commands[name] = std::move(command);
}

const Command* CommandTable::Find(const std::string& name) const
{
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

}  // namespace tess::drive
