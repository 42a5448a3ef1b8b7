/*
 * Opens, paints and closes the editor three times on one processor, so that whatever one editor
 * leaves behind in the processor meets the next one.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST (Editor, OpensPaintsAndClosesRepeatedly)
{
    WenderProcessor p;
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), editor->getWidth());
    }
}
