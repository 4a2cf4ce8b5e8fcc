#pragma once

// The fixture of the tests of single dictionary records: a fresh, empty
// dictionary current for each test, the classes registered, and records read
// as from a dictionary file of this program.

#include "ModelState.h"
#include "TypeDictionary.h"

#include "TestClasses.h"

#include <gtest/gtest.h>

#include <memory>

class DictRecordFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        ModelState::setDictFileVersion(ModelState::ProgramVersion);
    }
    void TearDown() override { ModelState::reset(); }

    // The current dictionary: the fixture's, unless a test made another current.
    static TypeDictionary &dict() { return TypeDictionary::current(); }

    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
};
