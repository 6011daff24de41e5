// A text field is counted exact under a whole-pixel clip (drawn the same
// whether or not the drawing is clipped) only while it draws nothing: cairo
// gives some glyph pixels otherwise under a clip that cuts near them, at
// every scale, so the renderer draws a field with text whole wherever its
// damage touches it.
#include <gtest/gtest.h>

#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

TEST(TextFieldUnderClips, IsCountedExactOnlyWhileItDrawsNothing) {
  Matrix turned;
  turned.rotate(0.3);
  const Matrix matrices[] = {Matrix(), Matrix(1, 0, 0, 1, 40.5, 3), Matrix(1.8, 0, 0, 1.8, 240, 0), turned};
  TextField field;
  for (const Matrix& m : matrices) EXPECT_TRUE(field.drawsExactlyUnderPixelClip(m));
  field.setText(u"text");
  for (const Matrix& m : matrices) EXPECT_FALSE(field.drawsExactlyUnderPixelClip(m));
  field.setText(u"");
  field.setBorder(true);
  EXPECT_FALSE(field.drawsExactlyUnderPixelClip(Matrix()));
  field.setBorder(false);
  field.setBackground(true);
  EXPECT_FALSE(field.drawsExactlyUnderPixelClip(Matrix()));
}

}  // namespace
