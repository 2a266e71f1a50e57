// Part numbers of the theme classes that more than one library draws with. A part's states are
// numbered from 1; where a library maps its own button states to them it keeps that table itself.
#pragma once

namespace cx {

// "Button"
constexpr int BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4;
// "ComboBox"
constexpr int CP_DROPDOWNBUTTON = 1, CP_DROPDOWNBUTTONRIGHT = 6, CP_DROPDOWNBUTTONLEFT = 7;
// "Edit": the frame of an edit (the newer themes' own frame part, and the older themes' text part)
constexpr int EP_EDITTEXT = 1, EP_EDITBORDER_NOSCROLL = 6;
// "ListBox": the frame of a list without scroll bars
constexpr int LBCP_BORDER_NOSCROLL = 3;
// "ScrollBar"
constexpr int SBP_ARROWBTN = 1, SBP_SIZEBOX = 10;
// "Spin": the up and down halves of a vertical pair, the right and left ones of a horizontal pair
constexpr int SPNP_UP = 1, SPNP_DOWN = 2, SPNP_UPHORZ = 3, SPNP_DOWNHORZ = 4;
// "Window"
constexpr int WP_CLOSEBUTTON = 18, WP_SMALLCLOSEBUTTON = 19;

}  // namespace cx
