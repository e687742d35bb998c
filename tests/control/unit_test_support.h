// Shared by the unit tests of signal types, unit rules and unit files: a
// workspace with hand-made unit-mapping rows and an output table, and an exact
// match of a fatal run's standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/records.h"

namespace unit_test {

struct Row {
    int type;
    const char *unit;
    const char *definition;
};

// Installs a zeroed workspace as WS for the life of the object.
class UnitWorld {
public:
    explicit UnitWorld(std::vector<Row> rows = {}) {
        for (const Row &row : rows)
            mappings_.push_back({const_cast<char *>(row.unit), const_cast<char *>(row.definition), row.type});
        workspace_.unitMappings = mappings_.data();
        workspace_.unitMappingCount = static_cast<int32_t>(mappings_.size());
        workspace_.outputUnits = &output_;
        for (double &scale : output_.scale) scale = 1.0;
        WS = &workspace_;
    }
    ~UnitWorld() { WS = nullptr; }
    UnitWorld(const UnitWorld &) = delete;
    UnitWorld &operator=(const UnitWorld &) = delete;

    // Sets the output unit row of a type by hand.
    void SetOutput(int type, const char *text, double scale) {
        std::snprintf(output_.unitText[type], sizeof output_.unitText[type], "%s", text);
        output_.scale[type] = scale;
    }

private:
    std::vector<UnitMapping> mappings_;
    UnitTable output_{};
    Workspace workspace_{};
};

// The whole standard error of a death test, compared byte for byte.
inline testing::Matcher<const std::string &> Exactly(const std::string &text) {
    return testing::Matcher<const std::string &>(text);
}

}  // namespace unit_test
