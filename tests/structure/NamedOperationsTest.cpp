// Operations that are named by a string and therefore fail only when they run: every delayed call
// in src/ (Invoke, CancelInvoke, IsInvoking with a literal name) names an operation that its
// component registers, and every designer-bound response in content/ names an operation that
// its component type (or some component type) registers. A rename that misses one fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

namespace fs = std::filesystem;

struct NamedCall {
    std::string where;       // file:line
    std::string component;   // the type whose operation it names; empty: the target is another object
    std::string operation;
};

/// The delayed calls with a literal name in the .cpp files under `root`. A call without a target
/// belongs to the class of the member function around it (the last definition "Type::Name(" that
/// starts a line).
std::vector<NamedCall> DelayedCalls(const fs::path& root) {
    static const std::regex definition(R"(^[A-Za-z_][\w:<>,*& ]*?\b(\w+)::~?\w+\()");
    static const std::regex call(R"((->|\.)?\b(?:Invoke|CancelInvoke|IsInvoking)\(\s*"(\w+)\")");
    std::vector<NamedCall> calls;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line, owner;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n) {
            if (std::regex_search(line, m, definition)) owner = m[1].str();
            for (auto it = std::sregex_iterator(line.begin(), line.end(), call); it != std::sregex_iterator(); ++it) {
                const bool onAnother = (*it)[1].matched;
                calls.push_back({fs::relative(e.path(), root.parent_path()).generic_string() + ":" + std::to_string(n),
                                 onAnother ? std::string() : owner, (*it)[2].str()});
            }
        }
    }
    return calls;
}

struct BoundResponse {
    std::string where;       // file
    std::string component;   // empty: the first component of the target that has the operation
    std::string operation;
};

void CollectResponses(const Json& j, const std::string& where, std::vector<BoundResponse>& out) {
    if (j.is_object()) {
        auto op = j.find("operation");
        if (op != j.end() && op->is_string()) {
            auto type = j.find("component");
            out.push_back({where, type != j.end() && type->is_string() ? type->get<std::string>() : std::string(),
                           op->get<std::string>()});
        }
        for (const auto& [key, value] : j.items()) CollectResponses(value, where, out);
    } else if (j.is_array()) {
        for (const Json& e : j) CollectResponses(e, where, out);
    }
}

/// The responses of every scene, template and map under `root`.
std::vector<BoundResponse> Responses(const fs::path& root) {
    std::vector<BoundResponse> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".json" && ext != ".tmj")) continue;
        std::ifstream in(e.path());
        const Json j = Json::parse(in, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << e.path();
        CollectResponses(j, fs::relative(e.path(), root.parent_path()).generic_string(), out);
    }
    return out;
}

class NamedOperationsTest : public test::EngineTest {
protected:
    /// Whether the registered component type `name` registers `operation`; false for an unknown
    /// type or one that cannot be made.
    bool Registers(const std::string& name, const std::string& operation) {
        Component* c = Sample(name);
        Operation op;
        return c && c->FindOperation(operation, op);
    }
    /// One component of every registered type that can be made, on an object that is never
    /// placed, so no hook of it runs.
    Component* Sample(const std::string& name) {
        auto found = m_samples.find(name);
        if (found != m_samples.end()) return found->second;
        const ComponentType* type = TypeRegistry::Instance().FindComponent(name);
        Component* c = nullptr;
        if (type && type->create) {
            GameObject* holder = Engine::Instance().CreateUnplacedObject("Sample " + name, nullptr, nullptr);
            c = holder->AddComponent(*type, type->create());
        }
        m_samples[name] = c;
        return c;
    }
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Samples");
    }

private:
    std::map<std::string, Component*> m_samples;
};

TEST_F(NamedOperationsTest, EveryDelayedCallInTheSourceNamesAnOperationItsComponentRegisters) {
    const std::vector<NamedCall> calls = DelayedCalls(fs::path(FQ_SOURCE_DIR) / "src");
    // The scan must see the calls it is here for.
    ASSERT_GE(calls.size(), 5u);
    bool sawRestart = false;
    for (const NamedCall& c : calls) {
        sawRestart = sawRestart || (c.component == "GameCtrl" && c.operation == "RestartLevel");
        if (c.component.empty()) {
            bool anyone = false;
            for (const std::string& type : TypeRegistry::Instance().ComponentNames())
                anyone = anyone || Registers(type, c.operation);
            EXPECT_TRUE(anyone) << c.where << ": no component type registers " << c.operation;
            continue;
        }
        ASSERT_TRUE(TypeRegistry::Instance().FindComponent(c.component))
            << c.where << ": the delayed call " << c.operation << " is made in " << c.component
            << ", which is not a registered component type";
        EXPECT_TRUE(Registers(c.component, c.operation))
            << c.where << ": " << c.component << " registers no operation " << c.operation;
    }
    EXPECT_TRUE(sawRestart) << "the scan found no GameCtrl RestartLevel call";
}

TEST_F(NamedOperationsTest, EveryResponseInTheContentNamesARegisteredOperation) {
    const std::vector<BoundResponse> responses = Responses(fs::path(FQ_SOURCE_DIR) / "content");
    ASSERT_GE(responses.size(), 10u);
    const std::vector<std::string> types = TypeRegistry::Instance().ComponentNames();
    for (const BoundResponse& r : responses) {
        if (!r.component.empty()) {
            EXPECT_TRUE(Registers(r.component, r.operation))
                << r.where << ": " << r.component << " registers no operation " << r.operation;
            continue;
        }
        bool anyone = false;
        for (const std::string& type : types) anyone = anyone || Registers(type, r.operation);
        EXPECT_TRUE(anyone) << r.where << ": no component type registers " << r.operation;
    }
}

TEST_F(NamedOperationsTest, TheScanFindsTheOwnerOfACallAndACallOnAnotherComponent) {
    test::TempFolder folder;
    const fs::path src = fs::path(folder.path()) / "src";
    fs::create_directories(src / "level");
    std::ofstream(src / "level" / "Door.cpp") << "void Door::Open() {\n"
                                                 "    Invoke(\"Close\", 2);\n"
                                                 "}\n"
                                                 "Routine Door::Slam(int times) {\n"
                                                 "    if (IsInvoking(\"Close\")) other->Invoke(\"Creak\", 1);\n"
                                                 "}\n";
    const std::vector<NamedCall> calls = DelayedCalls(src);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].where, "src/level/Door.cpp:2");
    EXPECT_EQ(calls[0].component, "Door");
    EXPECT_EQ(calls[0].operation, "Close");
    EXPECT_EQ(calls[1].component, "Door");
    EXPECT_EQ(calls[2].component, "");
    EXPECT_EQ(calls[2].operation, "Creak");
}

} // namespace
} // namespace fq
