// Loading the game's data tables by name, and the cell parsers. A table name is a row class name
// without its "DR" prefix ("AllLevelData" loads `DRAllLevelData`), optionally followed by "_" and
// the table's own name; the game's tables are unnamed, one per row class.
#pragma once

#include "engine/scene/RectTransform.h"
#include "framework/base/UserData.h"
#include "game/data/tables/DataRow.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {
class DataTableComponent;
class DataTableBase;
}  // namespace tess

namespace Tessary2 {

class DataTableExtension {
public:
    static constexpr std::string_view DataRowClassPrefixName = "Tessary2.DR";
    static constexpr char DataSplitSeparators = '\t';
    static constexpr char DataTrimSeparators = '"';

    // Creates the table of the name's row class and starts reading the asset (priority 100); the
    // framework's load events report the outcome. An empty name, one of more than two parts or
    // one without a row class does nothing.
    static void LoadDataTable(tess::DataTableComponent& dataTableComponent, const std::string& dataTableName,
                              const std::string& dataTableAssetName, const tess::UserData& userData);
    // The same after destroying the existing table of that row class and name.
    static void ReloadDataTable(tess::DataTableComponent& dataTableComponent, const std::string& dataTableName,
                                const std::string& dataTableAssetName, const tess::UserData& userData);

    // Null for empty text or "null" in any case; otherwise split at every "," (empty parts kept).
    // An int part that is not a number throws Error(Format).
    static IntList ParseInt32Array(std::string_view value);
    static StringList ParseStringArray(std::string_view value);

    // Comma lists of numbers ("." as the decimal point); too few parts throw, extra ones are
    // ignored.
    static glm::u8vec4 ParseColor32(std::string_view value);
    static glm::vec4 ParseColor(std::string_view value);
    static glm::quat ParseQuaternion(std::string_view value);
    static tess::Rect ParseRect(std::string_view value);
    static glm::vec2 ParseVector2(std::string_view value);
    static glm::vec3 ParseVector3(std::string_view value);
    static glm::vec4 ParseVector4(std::string_view value);

    // Single cells, as the row readers take them; each throws Error(Format) on bad text.
    static int ParseInt(std::string_view cell);
    static float ParseFloat(std::string_view cell);
    static bool ParseBool(std::string_view cell);
    static tess::DateTime ParseDateTime(std::string_view cell);

    // Row classes by full name ("Tessary2.DRAllLevelData"). The game's rows are known already.
    struct RowClass {
        std::function<tess::DataTableBase&(tess::DataTableComponent&, const std::string&)> create;
        std::function<bool(tess::DataTableComponent&, const std::string&)> destroy;
    };
    static const RowClass* FindRowClass(std::string_view fullName);
    template <class T> static void RegisterRowClass(std::string fullName);

private:
    static void AddRowClass(std::string fullName, RowClass rowClass);
};

}  // namespace Tessary2

#include "framework/datatable/DataTableComponent.h"

template <class T> void Tessary2::DataTableExtension::RegisterRowClass(std::string fullName)
{
    AddRowClass(std::move(fullName),
                {[](tess::DataTableComponent& c, const std::string& name) -> tess::DataTableBase& {
                     return c.CreateDataTable<T>(name);
                 },
                 [](tess::DataTableComponent& c, const std::string& name) { return c.DestroyDataTable<T>(name); }});
}
