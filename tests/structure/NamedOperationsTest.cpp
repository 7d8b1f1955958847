// Operations that are named by a string and therefore fail only when they run: every delayed call
// in src/ (Invoke, CancelInvoke, IsInvoking with a literal name) names an operation that its
// component registers, and every designer-bound response in content/ names an operation that
// its component type (or some component type) registers. A rename that misses one fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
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

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The owner of a member function defined on this line ("Routine EnemyPatrol::TurnLeft(": 
/// "EnemyPatrol"): the line starts a declaration, and the words before its first '(' end in
/// "Owner::name" or "Owner::~name". Empty when the line defines nothing.
std::string DefinedOwner(const std::string& line) {
    if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_')) return {};
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos) return {};
    for (std::size_t i = 0; i < paren; ++i)
        if (!IsWordChar(line[i]) && std::string_view(":<>,*& ").find(line[i]) == std::string_view::npos) return {};
    std::size_t end = paren;
    while (end > 0 && IsWordChar(line[end - 1])) --end;   // the member's name
    if (end == paren) return {};
    if (end > 0 && line[end - 1] == '~') --end;
    if (end < 2 || line[end - 1] != ':' || line[end - 2] != ':') return {};
    const std::size_t ownerEnd = end - 2;
    std::size_t ownerStart = ownerEnd;
    while (ownerStart > 0 && IsWordChar(line[ownerStart - 1])) --ownerStart;
    return line.substr(ownerStart, ownerEnd - ownerStart);
}

struct CallOnLine {
    std::size_t column;
    bool onAnother;   // written after "->" or "."
    std::string operation;
};

/// Delayed calls with a literal operation name on this line, left to right: `Invoke("Name"`, `CancelInvoke(
/// "Name"` and `IsInvoking("Name"`, blanks allowed after the parenthesis.
std::vector<CallOnLine> DelayedCallsOn(const std::string& line) {
    std::vector<CallOnLine> out;
    for (const std::string_view word : {"Invoke(", "CancelInvoke(", "IsInvoking("}) {
        for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
            if (at > 0 && IsWordChar(line[at - 1])) continue;   // part of a longer name
            std::size_t p = line.find_first_not_of(" \t", at + word.size());
            if (p == std::string::npos || line[p] != '"') continue;
            std::size_t end = p + 1;
            while (end < line.size() && IsWordChar(line[end])) ++end;
            if (end == p + 1 || end >= line.size() || line[end] != '"') continue;
            const bool onAnother = (at >= 1 && line[at - 1] == '.') || (at >= 2 && line.compare(at - 2, 2, "->") == 0);
            out.push_back({at, onAnother, line.substr(p + 1, end - p - 1)});
        }
    }
    std::sort(out.begin(), out.end(), [](const CallOnLine& a, const CallOnLine& b) { return a.column < b.column; });
    return out;
}

/// The delayed calls with a literal name in the .cpp files under `root`. A call without a target
/// belongs to the class of the member function around it (the last definition "Type::Name(" that
/// starts a line).
std::vector<NamedCall> DelayedCalls(const fs::path& root) {
    std::vector<NamedCall> calls;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line, owner;
        for (int n = 1; std::getline(in, line); ++n) {
            if (std::string defined = DefinedOwner(line); !defined.empty()) owner = std::move(defined);
            for (CallOnLine& call : DelayedCallsOn(line))
                calls.push_back({fs::relative(e.path(), root.parent_path()).generic_string() + ":" + std::to_string(n),
                                 call.onAnother ? std::string() : owner, std::move(call.operation)});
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
