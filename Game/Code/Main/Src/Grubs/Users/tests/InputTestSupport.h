#pragma once
// Shared pieces of the input tests: a fixture with a freshly initialised input system (the three
// device templates, no channels, no sources), trees from text, and sources and presses by name.

#include "Grubs/Users/InputSystem.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

namespace InputTest {

// Channel names live for the run, so registered copies are kept for the process.
inline const char* LastingName(const std::string& name)
{
    static std::set<std::string> s_names;
    return s_names.insert(name).first->c_str();
}

inline void RegisterChannels(std::initializer_list<const char*> names)
{
    for (const char* pszName : names) InputSystem::RegisterChannel(LastingName(pszName));
}

inline QelPtr<QelScript::Datum> ParseTree(const std::string& text)
{
    return QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "test");
}

// A device from its text form: "Pad { A = 1; B = 2; }".
inline QelPtr<InputDevice> MakeDevice(const std::string& text)
{
    return QelPtr<InputDevice>(new InputDevice(ParseTree(text)));
}

// A registered source on a registered device.
inline InputSource* AddSource(const char* pszName, const char* pszDevice)
{
    QelPtr<InputSource> pSource = new InputSource(pszName, InputSystem::FindDevice(pszDevice));
    InputSystem::AddSource(pSource);
    return pSource;
}

// Sets a registered source's action; the test fails when either is missing.
inline void Press(const char* pszSource, const char* pszAction, float fValue = 1.0f)
{
    InputSource* pSource = InputSystem::FindSource(pszSource);
    ASSERT_NE(pSource, nullptr) << pszSource;
    uint32_t uIndex = 0;
    ASSERT_EQ(pSource->FindActionByName(pszAction, uIndex), S_OK) << pszSource << " " << pszAction;
    pSource->SetValue(uIndex, fValue);
}

inline float ValueOf(const InputSource* pSource, const char* pszAction)
{
    uint32_t uIndex = 0;
    if (!pSource || XFAILED(pSource->FindActionByName(pszAction, uIndex))) return -12345.0f;
    return pSource->GetValue(uIndex);
}

class InputSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { InputSystem::Initialise(); }
    void TearDown() override { InputSystem::Shutdown(); }
};

}  // namespace InputTest
