// Script expressions: every form read as JSON, written back through the described field types,
// and the errors that unknown names and bad values give.
#include <cctype>

#include <gtest/gtest.h>

#include "ScriptFixtures.h"
#include "app/ExpressionEvaluator.h"
#include "app/JsonText.h"
#include "platform/core/Time.h"

namespace fq::test {
namespace {

// Drives script expressions from text to result: helpers parse the text, run it through an
// ExpressionEvaluator and hand back JSON or the failure, and the tests compare that with literals
// in case tables. Each helper builds its own evaluator, so what a write leaves for a later read
// must live in the engine's objects or shared assets. Suites derived from ScriptTest use the
// objects that fixture provides, and the Gauge suites add one more. Refusal suites read before and
// after the attempt to show that nothing moved. Syntax, comparison, formatting and splitting tests
// work on plain values and need no scene.
Json Eval(const std::string& text) {
    std::string syntax;
    auto e = Expression::Parse(text, syntax);
    EXPECT_TRUE(e) << text << ": " << syntax;
    // EXPECT_TRUE records the failure but lets the function go on, so this return keeps the empty
    // parse result from being dereferenced below.
    if (!e) return "<syntax error>";
    ExpressionEvaluator ev;
    Json out;
    EvalFailure failure;
    // An evaluation failure becomes an ordinary JSON text. The caller's comparison then fails and
    // shows the message in its output, instead of this helper ending the test.
    if (!ev.Get(*e, out, failure)) return "<error: " + failure.message + ">";
    return out;
}

// The result is JSON text, so a string keeps its quotes: the label gizmo comes back as "gizmo"
// with the quotes included, and expected values have to be written that way.
std::string EvalText(const std::string& text) { return FormatJson(Eval(text)); }

// Expects the evaluation to fail and returns what it reported. If the expression does have a
// value, the assertion prints that value, which shows what was resolved by mistake.
EvalFailure EvalError(const std::string& text) {
    std::string syntax;
    auto e = Expression::Parse(text, syntax);
    EvalFailure failure;
    // A text that does not parse returns early with the parser's message, so the caller's message
    // check shows the syntax error instead of an empty text.
    if (!e) return {syntax, false};
    ExpressionEvaluator ev;
    Json out;
    EXPECT_FALSE(ev.Get(*e, out, failure)) << text << " gave " << FormatJson(out);
    return failure;
}

// Parses the target and writes through a new evaluator, returning whether the write was accepted.
// The optional error receives the evaluator's message; a parse error is reported by the assertion
// here and does not reach it.
bool SetValue(const std::string& target, const Json& value, std::string* error = nullptr) {
    std::string syntax;
    auto e = Expression::Parse(target, syntax);
    EXPECT_TRUE(e) << syntax;
    ExpressionEvaluator ev;
    EvalFailure failure;
    // The parse result is tested first because the expectation above does not stop the function;
    // an empty one skips Set and gives false.
    const bool ok = e && ev.Set(*e, value, failure);
    if (error) *error = failure.message;
    return ok;
}

/// An expression spelled for a test name: the selector marks become words, so "#Enemy", "@Enemy"
/// and "Box/Widget" stay apart from "Enemy" and "Box.Widget".
std::string ExpressionName(const std::string& expression) {
    std::string words;
    for (const char c : expression) {
        // For example "Box/Widget.size" becomes "Box slash Widget.size" while "Box.Widget.size"
        // stays as it is. Dots and brackets pass through unchanged. GoogleTest needs unique names
        // within a suite, so two expressions that differ by one mark must not end up alike.
        if (c == '#') words += " tag ";
        else if (c == '@') words += " type ";
        else if (c == '/') words += " slash ";
        else if (c == '\'') words += " quoted ";
        else words += c;
    }
    return words;
}

// One expression and its printed value. The pointers refer to string literals, which outlive the
// registration of the cases, so no copy is needed.
struct ReadCase {
    const char* expression;
    const char* expected;   // compact JSON as FormatJson prints it
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base next to the one ScriptTest already has.
class ExpressionReadTest : public ScriptTest, public ::testing::WithParamInterface<ReadCase> {};

// The comparison is on exact text, so key order, spacing and the way numbers are printed all count
// as part of the expected result.
TEST_P(ExpressionReadTest, ReadsAsJson) {
    EXPECT_EQ(EvalText(GetParam().expression), GetParam().expected) << GetParam().expression;
}

// The expected values follow the fixture's objects, so a change there shows up here. References
// read as the name of the object they lead to: Gadget.partner gives "Box", yet a further member
// continues into the component. A member that is no object property is looked up on the
// components, so Player.count gives the Gadget's 7. Counting and indexing treat inactive objects
// differently: #Enemy[1] finds the inactive EnemyB, but count(#Enemy) is 1. Counting an unknown
// name gives 0 and no error.
INSTANTIATE_TEST_SUITE_P(
    Forms, ExpressionReadTest,
    ::testing::Values(
        // a type's first component, and fields of every kind
        ReadCase{"Gadget.on", "true"}, ReadCase{"Gadget.count", "7"}, ReadCase{"Gadget.speed", "1.5"},
        ReadCase{"Gadget.label", "\"gizmo\""}, ReadCase{"Gadget.mood", "\"Happy\""},
        ReadCase{"Gadget.offset", R"({"x":1,"y":2})"}, ReadCase{"Gadget.spot", R"({"x":1,"y":2,"z":3})"},
        ReadCase{"Gadget.tint", R"({"a":1,"b":0,"g":0.5,"r":1})"}, ReadCase{"Gadget.tint.g", "0.5"},
        ReadCase{"Gadget.spot.z", "3"}, ReadCase{"Gadget.numbers", "[10,20,30]"}, ReadCase{"Gadget.numbers[1]", "20"},
        ReadCase{"Gadget.numbers.count", "3"}, ReadCase{"Gadget.switches[1]", "true"},
        ReadCase{"Gadget.switches.count", "2"}, ReadCase{"Gadget.part.count", "3"},
        ReadCase{"Gadget.part.flags[0]", "true"}, ReadCase{"Gadget.parts[1].count", "3"},
        ReadCase{"Gadget.target", "\"Box\""}, ReadCase{"Gadget.partner", "\"Box\""},
        ReadCase{"Gadget.value", "\"values/test\""}, ReadCase{"Gadget.extra.level", "4"},
        ReadCase{"Gadget.extra.tags[1]", "\"b\""},
        // paths through references and assets
        ReadCase{"Gadget.target.position", R"({"x":5,"y":0.5,"z":0})"}, ReadCase{"Gadget.partner.label", "\"box\""},
        ReadCase{"Gadget.partner.position.x", "5"}, ReadCase{"Gadget.part.holder.tag", "\"Enemy\""},
        ReadCase{"Gadget.part.buddy.count", "7"}, ReadCase{"Gadget.value.amount", "2.5"},
        ReadCase{"Gadget.target.Widget.size", "9"},
        // objects and their properties
        ReadCase{"Player", "\"Player\""}, ReadCase{"Player.position", R"({"x":1,"y":2,"z":0})"},
        ReadCase{"Player.position.y", "2"}, ReadCase{"Player.rotation", "0"},
        ReadCase{"Player.scale", R"({"x":1,"y":1,"z":1})"}, ReadCase{"Player.active", "true"},
        ReadCase{"Player.activeSelf", "true"}, ReadCase{"Player.tag", "\"Player\""}, ReadCase{"Player.layer", "0"},
        ReadCase{"Player.name", "\"Player\""}, ReadCase{"EnemyB.active", "false"}, ReadCase{"Player.count", "7"},
        ReadCase{"Canvas/btn_jump.parent", "\"Canvas\""}, ReadCase{"Canvas.childCount", "1"},
        // a component of an object, by name or through a path
        ReadCase{"Box/Gadget.label", "\"box\""}, ReadCase{"Box/Widget.size", "9"}, ReadCase{"Box/Gadget.enabled", "true"},
        ReadCase{"Box.Widget.size", "9"}, ReadCase{"Box/Widget", R"({"size":9})"}, ReadCase{"Widget", R"({"size":9})"},
        // tags and types as objects
        ReadCase{"#Player.position.x", "1"}, ReadCase{"#Enemy", "\"EnemyA\""}, ReadCase{"#Enemy[1]", "\"EnemyB\""},
        ReadCase{"#Enemy[1].active", "false"}, ReadCase{"@Widget", "\"Box\""}, ReadCase{"@Gadget[1]", "\"Box\""},
        ReadCase{"@Gadget[1]/Widget.size", "9"}, ReadCase{"#Player/Gadget.count", "7"},
        ReadCase{"'Player'.tag", "\"Player\""},
        // counts, shared assets, the clock and the scenes
        ReadCase{"count(#Enemy)", "1"}, ReadCase{"count(Player)", "1"}, ReadCase{"count(@Gadget)", "2"},
        ReadCase{"count(Nobody)", "0"}, ReadCase{"asset:values/test.amount", "2.5"},
        ReadCase{"asset:values/test.note", "\"fresh\""}, ReadCase{"time.scale", "1"}, ReadCase{"time.frame", "0"},
        ReadCase{"scene.active", "\"Main\""}, ReadCase{"scene.loaded", "[\"Main\"]"}),
                         NameCasesBy([](const ReadCase& c) { return ExpressionName(c.expression); }));

struct ErrorCase {
    const char* expression;
    const char* message;   // a part of the error message
    // True when the leading object, tag, component type or asset cannot be found; false when that
    // part resolves and a later member, index or component does not fit.
    bool unknownName;
};

class ExpressionErrorTest : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

// Checks both halves of a failure: the message as a substring, so a case may quote just its
// telling part, and the flag exactly.
TEST_P(ExpressionErrorTest, FailsWithAClearMessage) {
    const EvalFailure f = EvalError(GetParam().expression);
    EXPECT_NE(f.message.find(GetParam().message), std::string::npos) << f.message;
    EXPECT_EQ(f.unknownName, GetParam().unknownName) << GetParam().expression;
}

// Indexes start at 0, so numbers[3] is the first one past a list of 3 entries. The message for
// #Enemy[2] speaks of 2 matches because selecting by index includes the inactive EnemyB. A missing
// field of a nested value lists the fields that do exist.
INSTANTIATE_TEST_SUITE_P(
    Errors, ExpressionErrorTest,
    ::testing::Values(ErrorCase{"Nobody.position", "no object named Nobody", true},
                      ErrorCase{"Player.wings", "no such property, component or field", false},
                      ErrorCase{"Gadget.nothing", "Gadget has no field nothing", false},
                      ErrorCase{"Gadget.numbers[3]", "index out of range (the list has 3 entries)", false},
                      ErrorCase{"Gadget.switches[2]", "index out of range", false},
                      ErrorCase{"Gadget.count.x", "has no members", false},
                      ErrorCase{"#Ghost", "no object tagged Ghost", true},
                      ErrorCase{"#Enemy[2]", "only 2 object(s) match #Enemy", false},
                      ErrorCase{"@Nothing", "unknown component type Nothing", true},
                      ErrorCase{"Player/Widget.size", "object Player has no Widget component", false},
                      ErrorCase{"asset:missing/thing.x", "no shared asset named missing/thing", true},
                      ErrorCase{"time.century", "time has no member century", false},
                      ErrorCase{"Gadget.part.nope", "no such field (fields: count, flags, holder, buddy)", false}),
                         NameCasesBy([](const ErrorCase& c) { return ExpressionName(c.expression); }));

struct SyntaxCase {
    const char* text;
    const char* message;
};

// Parsing needs no engine objects, so this suite uses plain TestWithParam and sets up no scene.
class ExpressionSyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

// Parse gives an empty result for bad text and puts the reason in error; both are checked, since a
// rejection for another reason would also give an empty result.
TEST_P(ExpressionSyntaxTest, RejectsBadText) {
    std::string error;
    EXPECT_FALSE(Expression::Parse(GetParam().text, error)) << GetParam().text;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// These texts fail before any name is looked up, so #Coin and Main Camera need not exist. A count
// must end the expression, which is why count(#Coin).x is refused. The test name joins text and
// message because the first case has an empty text and would otherwise have nothing to be named
// by.
INSTANTIATE_TEST_SUITE_P(Syntax, ExpressionSyntaxTest,
                         ::testing::Values(SyntaxCase{"", "missing expression"},
                                           SyntaxCase{"Player.", "missing member name"},
                                           SyntaxCase{"Gadget.numbers[x]", "bad index"},
                                           SyntaxCase{"Gadget.numbers[1", "missing ]"},
                                           SyntaxCase{"#", "missing name"}, SyntaxCase{"count(#Coin", "missing )"},
                                           SyntaxCase{"count(#Coin).x", "unexpected text after count"},
                                           SyntaxCase{"time", "needs a member"},
                                           SyntaxCase{"'Main Camera.x", "missing closing quote"},
                                           SyntaxCase{"asset:.x", "missing asset name"}),
                         NameCasesBy([](const SyntaxCase& c) { return ExpressionName(c.text) + " " + c.message; }));

// ---- writing -------------------------------------------------------------------------------

struct WriteCase {
    const char* target;
    // Goes through Json::parse, so a text value needs its own quotes inside the C++ literal.
    const char* value;      // JSON
    // Differs from the written value where the write converts or completes it, as with 4.0 reading
    // back as 4.
    const char* readBack;   // what the target then reads as
};

class ExpressionWriteTest : public ScriptTest, public ::testing::WithParamInterface<WriteCase> {};

// The assertion on the write ends the test at once, so a refused write is reported with its own
// error and not as a confusing mismatch in the read that follows. The read uses another evaluator
// and therefore sees what was really stored.
TEST_P(ExpressionWriteTest, WritesEveryKind) {
    const WriteCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(SetValue(c.target, Json::parse(c.value), &error)) << c.target << ": " << error;
    EXPECT_EQ(EvalText(c.target), c.readBack) << c.target;
}

// Several rules show in the pairs. A whole number written as 4.0 fits an integer field, and an
// enum takes its name or its number, so mood 0 reads "Calm". Writing {"count":8} to a part changes
// that field and keeps flags, holder and buddy, whereas a list or the free-form extra is replaced
// whole: numbers shrinks from 3 entries to 2. Vectors accept an array or an object. References
// accept a name, a selector such as #Enemy, or null. Values are part of the test names because
// some targets appear more than once.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExpressionWriteTest,
    ::testing::Values(
        WriteCase{"Gadget.on", "false", "false"}, WriteCase{"Gadget.count", "12", "12"},
        WriteCase{"Gadget.count", "4.0", "4"}, WriteCase{"Gadget.speed", "0.25", "0.25"},
        WriteCase{"Gadget.label", "\"widget\"", "\"widget\""}, WriteCase{"Gadget.mood", "\"Angry\"", "\"Angry\""},
        WriteCase{"Gadget.mood", "0", "\"Calm\""}, WriteCase{"Gadget.offset", R"({"x":-1,"y":4})", R"({"x":-1,"y":4})"},
        WriteCase{"Gadget.offset.y", "9", "9"}, WriteCase{"Gadget.spot", "[4,5,6]", R"({"x":4,"y":5,"z":6})"},
        WriteCase{"Gadget.tint", R"({"r":0,"g":1,"b":0,"a":0.5})", R"({"a":0.5,"b":0,"g":1,"r":0})"},
        WriteCase{"Gadget.tint.a", "0", "0"}, WriteCase{"Gadget.part", R"({"count":8})", R"({"buddy":"Box","count":8,"flags":[true,false],"holder":"EnemyA"})"},
        WriteCase{"Gadget.part.count", "5", "5"}, WriteCase{"Gadget.part.flags[1]", "true", "true"},
        WriteCase{"Gadget.numbers", "[1,2]", "[1,2]"}, WriteCase{"Gadget.numbers[2]", "99", "99"},
        WriteCase{"Gadget.switches[0]", "true", "true"}, WriteCase{"Gadget.parts[0].count", "11", "11"},
        WriteCase{"Gadget.target", "\"EnemyA\"", "\"EnemyA\""}, WriteCase{"Gadget.target", "null", "null"},
        WriteCase{"Gadget.target", "\"#Enemy\"", "\"EnemyA\""}, WriteCase{"Gadget.partner", "\"Player\"", "\"Player\""},
        WriteCase{"Gadget.partner", "\"@Widget\"", "\"Box\""}, WriteCase{"Gadget.value.amount", "7", "7"}, WriteCase{"Gadget.value", "null", "null"},
        WriteCase{"Gadget.value", "\"values/test\"", "\"values/test\""},
        WriteCase{"Gadget.extra.level", "5", "5"}, WriteCase{"Gadget.extra", R"({"any":[1]})", R"({"any":[1]})"},
        WriteCase{"Box/Gadget.enabled", "false", "false"}, WriteCase{"Player.position", R"({"x":3,"y":4})", R"({"x":3,"y":4,"z":0})"},
        WriteCase{"Player.position.x", "-2", "-2"}, WriteCase{"Player.rotation", "90", "90"},
        WriteCase{"Player.scale", "[2,2,1]", R"({"x":2,"y":2,"z":1})"}, WriteCase{"Player.active", "false", "false"},
        WriteCase{"Player.tag", "\"Hero\"", "\"Hero\""}, WriteCase{"Player.layer", "5", "5"},
        WriteCase{"time.scale", "0", "0"}, WriteCase{"Box/Widget", R"({"size":4})", R"({"size":4})"},
        WriteCase{"asset:values/test", R"({"amount":1})", R"("values/test")"}, WriteCase{"asset:values/test.note", "\"used\"", "\"used\""}),
                         NameCasesBy([](const WriteCase& c) { return ExpressionName(c.target) + " " + c.value; }));

// A refused write and a part of its message. The Gauge refusals further down use the same type.
struct BadWriteCase {
    const char* target;
    const char* value;
    const char* message;
};

class ExpressionBadWriteTest : public ScriptTest, public ::testing::WithParamInterface<BadWriteCase> {};

// The earlier value has to be read before the attempt, since it is the only record of what the
// target held. Comparing the two JSON values afterwards catches a write that reports an error
// after changing something.
TEST_P(ExpressionBadWriteTest, RefusesAndKeepsTheValue) {
    const BadWriteCase& c = GetParam();
    const Json before = Eval(c.target);
    std::string error;
    EXPECT_FALSE(SetValue(c.target, Json::parse(c.value), &error)) << c.target;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(Eval(c.target), before);
}

// Refusals mark the limits of the conversions accepted above: 2.5 does not fit an integer field
// though 4.0 does, and 7 names no entry of a three-value enum. EnemyA exists, but it has no
// component of the type that partner refers to, so the message differs from the one for Nobody.
// The number 1 is not taken as true. Inside a component write, the message puts the offending
// field after the target, as in Box/Widget.size.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ExpressionBadWriteTest,
    ::testing::Values(BadWriteCase{"Gadget.count", "\"many\"", "does not fit"},
                      BadWriteCase{"Gadget.count", "2.5", "does not fit"},
                      BadWriteCase{"Gadget.mood", "\"Sleepy\"", "is not one of Calm, Happy, Angry"},
                      BadWriteCase{"Gadget.mood", "7", "is not one of"},
                      BadWriteCase{"Gadget.target", "\"Nobody\"", "missing object"},
                      BadWriteCase{"Gadget.partner", "\"EnemyA\"", "no component of the referenced type"},
                      BadWriteCase{"Player.position", "5", "expected a vector"},
                      BadWriteCase{"Player.active", "1", "expected true or false"},
                      BadWriteCase{"time.frame", "3", "cannot be set"},
                      BadWriteCase{"Player", "\"x\"", "is an object, not a value"},
                      BadWriteCase{"Box/Widget", "3", "expected an object of fields"},
                      BadWriteCase{"Box/Widget", R"({"size":"big"})", "Box/Widget.size: wrong value type"},
                      BadWriteCase{"Box/Widget", R"({"colour":1})", "Box/Widget: unknown field colour"}),
                         NameCasesBy([](const BadWriteCase& c) { return ExpressionName(c.target) + " " + c.value; }));

// ---- read-only and ranged fields ------------------------------------------------------------

class GaugeTest : public ScriptTest {
protected:
    // The override replaces the inherited SetUp, so the base version is called explicitly, and
    // first, to have its scene ready before the extra object is created. Object and component
    // share the name Gauge; Gauge/Gauge spells out the component.
    void SetUp() override {
        ScriptTest::SetUp();
        gauge = Engine::Instance().CreateObject("Gauge")->AddComponent<Gauge>();
    }
    // Set by SetUp and not deleted here. It lets tests reach fields directly in C++, past the
    // checks that script writes go through.
    Gauge* gauge = nullptr;
};

TEST_F(GaugeTest, ReadOnlyAndComputedFieldsReadLikeAnyOther) {
    gauge->secret = 8;
    EXPECT_EQ(EvalText("Gauge.secret"), "8");
    EXPECT_EQ(EvalText("Gauge.twice"), "16");
    EXPECT_EQ(EvalText("Gauge.inner.count"), "3");
    EXPECT_EQ(EvalText("Gauge.history[0]"), "1");
    EXPECT_EQ(EvalText("Gauge.history.count"), "1");
}

// Both limits of level, 0 and 1, are accepted themselves; values beyond them are covered by the
// refusal cases. The same holds for the entries of stars, whose maximum is 3.
TEST_F(GaugeTest, BoundsAreInsideTheRange) {
    for (const char* value : {"0", "1"}) {
        ASSERT_TRUE(SetValue("Gauge.level", Json::parse(value)));
        EXPECT_EQ(EvalText("Gauge.level"), value);
    }
    ASSERT_TRUE(SetValue("Gauge.stars[0]", 3));
    // The inner braces {0, 3} form a JSON array, as their first element is not a string, while the
    // outer pair becomes an object with the key stars. This writes the list through the whole
    // component, so limits on entries have to accept 3 on that route as well.
    ASSERT_TRUE(SetValue("Gauge/Gauge", Json{{"stars", {0, 3}}}));
    EXPECT_EQ(gauge->stars, (std::vector<int>{0, 3}));
}

// Inherits SetUp from GaugeTest, so every case starts with a newly created Gauge object.
class GaugeRefusalTest : public GaugeTest, public ::testing::WithParamInterface<BadWriteCase> {};

TEST_P(GaugeRefusalTest, RefusesAndKeepsTheValue) {
    const BadWriteCase& c = GetParam();
    const Json before = Eval("Gauge");
    std::string error;
    EXPECT_FALSE(SetValue(c.target, Json::parse(c.value), &error)) << c.target;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(Eval("Gauge"), before);
}

// Read-only reaches down into a value: Gauge.inner.count is refused although count is writable in
// Gadget.part. Ranges apply to each list entry, and the message counts from 0, so the 9 in [0,9]
// is entry 1. One bad field is enough to refuse a component write, as with level 2 beside an
// acceptable stars list.
INSTANTIATE_TEST_SUITE_P(
    Refusals, GaugeRefusalTest,
    ::testing::Values(BadWriteCase{"Gauge.secret", "6", "Gauge.secret is read-only: the game keeps it itself"},
                      BadWriteCase{"Gauge.twice", "6", "Gauge.twice is read-only"},
                      BadWriteCase{"Gauge.inner", R"({"count":1})", "Gauge.inner is read-only"},
                      BadWriteCase{"Gauge.inner.count", "1", "Gauge.inner.count is read-only"},
                      BadWriteCase{"Gauge.inner.flags[0]", "false", "Gauge.inner.flags is read-only"},
                      BadWriteCase{"Gauge.history[0]", "2", "Gauge.history[0] is read-only"},
                      BadWriteCase{"Gauge/Gauge", R"({"secret":1})", "Gauge/Gauge.secret: read-only"},
                      BadWriteCase{"Gauge.level", "1.5", "Gauge.level: 1.5 is above the maximum 1"},
                      BadWriteCase{"Gauge.level", "-0.5", "Gauge.level: -0.5 is below the minimum 0"},
                      BadWriteCase{"Gauge.stars", "[0,9]", "Gauge.stars: entry 1: 9 is above the maximum 3"},
                      BadWriteCase{"Gauge.stars[1]", "4", "Gauge.stars[1]: 4 is above the maximum 3"},
                      BadWriteCase{"Gauge/Gauge", R"({"level":2,"stars":[0]})", "Gauge/Gauge.level: 2.0 is above the maximum 1"}),
    [](const auto& info) {
        // Targets repeat in this table, so the index makes the name unique: the two Gauge.level
        // cases become Gauge_level_7 and Gauge_level_8.
        std::string name;
        // isalnum is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast to unsigned char.
        for (char ch : std::string(info.param.target)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name + "_" + std::to_string(info.index);
    });

// The parent stands at (1, 2, 0), so a world position of (10, 10, 0) must be stored as the local
// position (9, 8, 0). Checking both shows that the write took the parent into account. The z left
// out of the JSON keeps its 0.
TEST_F(ScriptTest, SettingPositionMovesTheObjectInWorldSpace) {
    GameObject* child = Engine::Instance().CreateObject("Child", nullptr, player);
    child->transform().SetLocalPosition({1, 0, 0});
    ASSERT_TRUE(SetValue("Child.position", Json{{"x", 10}, {"y", 10}}));
    EXPECT_EQ(child->transform().position(), Vector3(10, 10, 0));
    EXPECT_EQ(child->transform().localPosition(), Vector3(9, 8, 0));
}

// The order matters because a text can suit more than one reading. Angry is neither JSON nor the
// name of anything in the scene, so it stays a word, which lets enum values be written without
// quotes.
TEST_F(ScriptTest, OperandsAreJsonThenExpressionsThenBareWords) {
    ExpressionEvaluator ev;
    EvalFailure failure;
    Json v;
    ASSERT_TRUE(ev.Operand("{\"x\": 1}", v, failure));
    EXPECT_EQ(v, Json({{"x", 1}}));
    ASSERT_TRUE(ev.Operand("Box.position.x", v, failure));
    EXPECT_EQ(v, Json(5.0f));
    ASSERT_TRUE(ev.Operand("Angry", v, failure));
    EXPECT_EQ(v, Json("Angry"));
    // A text with a member path does not fall back to a bare word: a mistyped object name gives an
    // error here and is not passed on as a string.
    EXPECT_FALSE(ev.Operand("Nobody.position", v, failure));
    EXPECT_TRUE(failure.unknownName);
}

// Runs operations through a component, an object, an explicit component path and a reference, then
// the refusals. The steps share one scene, so the Poke counts add up.
TEST_F(ScriptTest, CallsOperationsWithArgumentsAndResults) {
    ExpressionEvaluator ev;
    EvalFailure failure;
    Json result;
    std::string syntax;
    // Result and failure are captured by reference and reused, so each check has to follow its
    // call before the next one overwrites them.
    auto call = [&](const std::string& target, std::vector<Json> args) {
        auto e = Expression::Parse(target, syntax);
        EXPECT_TRUE(e);
        return ev.Call(*e, args, result, failure);
    };
    ASSERT_TRUE(call("Gadget.Add", {2, 3}));
    EXPECT_EQ(result, Json(5));
    ASSERT_TRUE(call("Box.Poke", {}));
    EXPECT_EQ(boxGadget->calls, 1);
    // The previous call left 5 in result, so null here shows that an operation without a return
    // value clears it.
    EXPECT_TRUE(result.is_null());
    ASSERT_TRUE(call("Player/Gadget.Greet", {"dog"}));
    EXPECT_EQ(result, Json("hello dog"));
    // The text argument is resolved like a written reference: #Enemy becomes the first tagged
    // object, EnemyA.
    ASSERT_TRUE(call("Gadget.Aim", {"#Enemy"}));
    EXPECT_EQ(gadget->target.Get(), enemyA);
    ASSERT_TRUE(call("Gadget.partner.Poke", {}));   // through a reference
    EXPECT_EQ(boxGadget->calls, 2);

    EXPECT_FALSE(call("Gadget.Add", {1}));
    EXPECT_NE(failure.message.find("takes 2 argument(s), got 1"), std::string::npos) << failure.message;
    // The argument count is right this time, so the refusal comes from converting "one" to the
    // parameter's type.
    EXPECT_FALSE(call("Gadget.Add", {"one", 2}));
    EXPECT_NE(failure.message.find("wrong argument for Add"), std::string::npos) << failure.message;
    EXPECT_FALSE(call("Player.Fly", {}));
    EXPECT_NE(failure.message.find("no operation Fly on Player (components: Gadget)"), std::string::npos)
        << failure.message;
}

// ---- comparing -----------------------------------------------------------------------------

struct CompareCase {
    const char* a;
    const char* op;
    const char* b;
    // The largest difference still taken as equal. At 0, float rounding is still forgiven:
    // 0.10000000149011612 equals 0.1.
    double tolerance;
    bool expected;
};

class CompareJsonTest : public ::testing::TestWithParam<CompareCase> {};

// The return value says whether the two values can be compared at all, and result holds the
// answer. A case expecting false must therefore still return true.
TEST_P(CompareJsonTest, Compares) {
    const CompareCase& c = GetParam();
    bool result = false;
    std::string error;
    ASSERT_TRUE(CompareJson(Json::parse(c.a), c.op, Json::parse(c.b), c.tolerance, result, error)) << error;
    EXPECT_EQ(result, c.expected) << c.a << " " << c.op << " " << c.b;
}

// A vector without z equals one whose z is 0. The tolerance also applies to members inside an
// object: x of 1 against 1.05 passes with 0.1, while 1.2 is too far off. Whole and fractional
// spellings of a number are equal, but true does not equal 1.
INSTANTIATE_TEST_SUITE_P(
    Values, CompareJsonTest,
    ::testing::Values(CompareCase{"1", "==", "1", 0, true}, CompareCase{"1", "==", "1.0", 0, true},
                      CompareCase{"0.10000000149011612", "==", "0.1", 0, true},
                      CompareCase{"1", "!=", "2", 0, true}, CompareCase{"1.05", "==", "1", 0.1, true},
                      CompareCase{"1.2", "==", "1", 0.1, false}, CompareCase{"2", "<", "3", 0, true},
                      CompareCase{"3", "<=", "3", 0, true}, CompareCase{"3", ">", "3", 0, false},
                      CompareCase{"4", ">=", "3", 0, true}, CompareCase{"\"a\"", "<", "\"b\"", 0, true},
                      CompareCase{"\"Win\"", "==", "\"Win\"", 0, true}, CompareCase{"null", "==", "null", 0, true},
                      CompareCase{R"({"x":1,"y":2})", "==", R"({"x":1,"y":2,"z":0})", 0, true},
                      CompareCase{R"({"x":1,"y":2,"z":0})", "==", R"({"x":1.05,"y":2})", 0.1, true},
                      CompareCase{R"({"x":1,"y":2})", "==", R"({"x":1.2,"y":2})", 0.1, false},
                      CompareCase{"[1,2]", "==", "[1,2.0]", 0, true}, CompareCase{"true", "==", "1", 0, false}),
                         NameCasesBy([](const CompareCase& c) {
                          // Copied into a std::string so that == compares characters; on the raw
                          // pointers it would compare addresses.
                          const std::string op = c.op;
                          const char* word = op == "==" ? "equals" : op == "!=" ? "differs from" : op == "<" ? "below"
                                           : op == "<=" ? "at most" : op == ">" ? "above" : "at least";
                          // The operator appears as a word because test names cannot hold symbols.
                          // With a tolerance, the case 1.05 == 1 is named "1.05 equals 1 within"
                          // followed by the tolerance.
                          return std::string(c.a) + " " + word + " " + c.b + (c.tolerance > 0 ? " within " + NumberName(c.tolerance) : "");
                      }));

// Ordering a list against a number is an error, not a false answer, so a script with such a
// condition learns that the condition itself is wrong.
TEST(CompareJsonOrder, NeedsNumbersOrTexts) {
    bool result = true;
    std::string error;
    EXPECT_FALSE(CompareJson(Json::parse("[1]"), "<", Json(2), 0, result, error));
    EXPECT_NE(error.find("needs two numbers"), std::string::npos);
}

// A float widened to double carries extra digits, 0.1f being 0.10000000149011612. The text is cut
// to the digits that still identify the float, which for a third is 0.33333334, and whole values
// lose their decimal point.
TEST(FormatJsonText, PrintsShortFloats) {
    EXPECT_EQ(FormatJson(Json(0.1f)), "0.1");
    EXPECT_EQ(FormatJson(Json(-10.0f)), "-10");
    EXPECT_EQ(FormatJson(Json(12.5f)), "12.5");
    EXPECT_EQ(FormatJson(Json(1.0f / 3.0f)), "0.33333334");
    EXPECT_EQ(FormatJson(Json{{"a", 0.2f}, {"b", "x"}}), R"({"a":0.2,"b":"x"})");
}

// Spaces separate operands only outside brackets and quotes, and a run of spaces counts as one
// separator, so no empty operand appears. Quotes stay in the pieces, where later parsing needs
// them to tell a quoted text from a name.
TEST(SplitOperandsText, KeepsBracketsAndQuotesTogether) {
    const std::vector<std::string> expected{"Player.position", "==", R"({"x": 1, "y": 2})", "0.5"};
    EXPECT_EQ(SplitOperands(R"(Player.position  ==  {"x": 1, "y": 2} 0.5)"), expected);
    const std::vector<std::string> quoted{"'Main Camera'.position", "\"a b\"", "count(#Coin)"};
    EXPECT_EQ(SplitOperands("'Main Camera'.position \"a b\" count(#Coin)"), quoted);
}

} // namespace
} // namespace fq::test
