#pragma once

// A fixture for tests that build or read whole projects with the dictionary
// the build ships: model state and hooks reset, a temporary folder (kept when
// the test fails, to look at), and the shipped dictionary made current.
// Derived fixtures register the classes they persist before calling SetUp.

#include "ModelState.h"

#include "ScriptedPrompt.h"
#include "ShippedDictionary.h"
#include "TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ShippedDictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModelState::reset();
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        m_scope = ShippedDictionary::install(&error);
        ASSERT_NE(m_scope, nullptr) << error.toStdString();
    }
    void TearDown() override
    {
        if (HasFailure())
            m_dir.setAutoRemove(false);
        ModelState::reset();
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    QString m_dictPath = TestPaths::binDir() + QStringLiteral("/Obj.zun");
    std::unique_ptr<TypeDictionaryScope> m_scope;
};
