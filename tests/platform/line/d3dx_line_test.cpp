// The line object through the recording device: Begin sets its states after saving them and
// End puts back exactly what was there; one quad per segment of non-zero length; invalid
// arguments are refused.
#include "platform/line/d3dx_line.h"

#include <gtest/gtest.h>

#include "tests/platform/gfx/recording_device.h"

namespace {

using Calls = std::vector<std::string>;

// Fixture giving each test a fresh line object on the recording device. SetUp clears the log so
// the creation's own calls never reach an expectation, and TearDown releases the object.
class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(D3DXCreateLine(device.get(), &line), D3D_OK);
    device.clearCalls();
  }
  void TearDown() override { line->Release(); }

  // Returns the calls logged since the last read and empties the log. Each expectation therefore
  // sees only what happened after the previous calls(), which is why tests also call it bare to
  // throw away earlier traffic.
  Calls calls() {
    Calls result = device.calls();
    device.clearCalls();
    return result;
  }

  RecordingDevice device;
  ID3DXLine* line = nullptr;
};

TEST_F(LineTest, BeginAndEndBracketTheStatesTheQuadsNeed) {
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  // Drop the culling call from the log, so the list expected from Begin starts with Begin's own
  // first state.
  calls();
  line->Begin();
  EXPECT_EQ(calls(), (Calls{"SetRenderState(7, 0)", "SetRenderState(27, 1)",
                            "SetRenderState(19, 5)", "SetRenderState(20, 6)",
                            "SetRenderState(22, 1)", "SetTextureStageState(0, 1, 2)",
                            "SetTextureStageState(0, 2, 0)", "SetTextureStageState(0, 4, 2)",
                            "SetTextureStageState(0, 5, 0)", "SetTexture(0, null)",
                            "SetFVF(0x00000044)"}));
  // A second Begin while one is open is refused; End below still restores the states saved by the
  // first Begin.
  EXPECT_EQ(line->Begin(), D3DERR_INVALIDCALL);
  line->End();
  // End puts states back in the order Begin set them, so its fifth call matches Begin's fifth,
  // "SetRenderState(22, 1)".
  const Calls restored = calls();
  EXPECT_EQ(restored[4], "SetRenderState(22, 2)");  // the culling set before Begin
  DWORD cull = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, DWORD(D3DCULL_CW));
  EXPECT_EQ(line->End(), D3DERR_INVALIDCALL);
}

TEST_F(LineTest, OneQuadPerSegmentOfSomeLength) {
  const D3DXVECTOR2 points[4] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
  line->SetWidth(3.0f);
  line->Begin();
  calls();
  // Four points make three segments. The middle one, from (10, 0) to (10, 0), has zero length and
  // draws nothing, so exactly two quads are expected.
  EXPECT_EQ(line->Draw(points, 4, 0xFFFF0000), D3D_OK);
  EXPECT_EQ(calls(), (Calls{"DrawPrimitiveUP(5, 2, 20)", "DrawPrimitiveUP(5, 2, 20)"}));
  line->End();
  // One point makes no segment, and a null point array is refused as well.
  EXPECT_EQ(line->Draw(points, 1, 0xFFFF0000), D3DERR_INVALIDCALL);
  EXPECT_EQ(line->Draw(nullptr, 2, 0xFFFF0000), D3DERR_INVALIDCALL);
  // A negative width is refused and the earlier width of 3 stays in force.
  EXPECT_EQ(line->SetWidth(-1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(line->GetWidth(), 3.0f);
  line->SetAntialias(TRUE);
  EXPECT_EQ(line->GetAntialias(), TRUE);
  // Outside Begin/End a draw brackets itself.
  calls();
  // With no Begin open, the log opens with Begin's first state and ends with the SetFVF that
  // closes the bracket.
  line->Draw(points, 2, 0xFFFF0000);
  const Calls drawn = calls();
  EXPECT_EQ(drawn.front(), "SetRenderState(7, 0)");
  EXPECT_EQ(drawn.back().rfind("SetFVF(", 0), 0u);
}

}  // namespace
