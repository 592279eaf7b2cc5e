#pragma once

namespace tavrel::FrameId {

// Menu items, tabs, tiles and card buttons of the main window.
inline constexpr int Exit = 5006; // the toolkit's own exit identifier
inline constexpr int ImportModel = 6100;
inline constexpr int PrepareTab = 6101;
inline constexpr int PreviewTab = 6102;
inline constexpr int Move = 6104;
inline constexpr int Rotate = 6105;
inline constexpr int Scale = 6106;
inline constexpr int Pattern = 6107;
inline constexpr int Center = 6108;
inline constexpr int AlignFace = 6109;
inline constexpr int AlignMidplane = 6110;
inline constexpr int PlaceVent = 6111;
inline constexpr int Export = 6113;
inline constexpr int GenerateMould = 6114;
inline constexpr int CreateFixture = 6115;
inline constexpr int ChangeFixture = 6116;
inline constexpr int ClearVents = 6117;
inline constexpr int PlaceSprue = 6118;
inline constexpr int ClearSprue = 6119;
inline constexpr int PlaceRunner = 6120;
inline constexpr int ClearRunners = 6121;
inline constexpr int PlaceGate = 6122;
inline constexpr int ClearGates = 6123;
inline constexpr int PlaceEjector = 6124;
inline constexpr int ClearEjectors = 6125;
inline constexpr int RemoveVent = 6126;
inline constexpr int RemoveSprue = 6127;
inline constexpr int RemoveRunner = 6128;
inline constexpr int RemoveGate = 6129;
inline constexpr int RemoveEjector = 6130;
inline constexpr int EditVent = 6131;
inline constexpr int EditRunner = 6132;
inline constexpr int EditGate = 6133;
inline constexpr int EditSprue = 6134;
inline constexpr int EditEjector = 6135;
inline constexpr int SaveProject = 6136;
inline constexpr int OpenProject = 6137;
inline constexpr int NewProject = 6138;
inline constexpr int Metric = 6139;
inline constexpr int Imperial = 6140;
inline constexpr int QualityOff = 6141; // Draft, Normal and High follow
inline constexpr int QualityHigh = 6144;
inline constexpr int LocateMissingParts = 6145;
inline constexpr int PlaceOnPartingPlane = 6146;
inline constexpr int OrientForMoulding = 6147;
inline constexpr int CheckMouldability = 6148;
inline constexpr int WallThickness = 6149;

} // namespace tavrel::FrameId
