// Paging of long listings: the page prompt and the paged line break.
#pragma once

// The listing pause: "中断：＾Ｃキー，継続：その他のキー" and a key (a key that
// was already waiting only gives a line feed). 1 when the key was Ctrl-C or ESC.
int ConPagePrompt();
// Starts a listing's line count.
void ConClearPagedLines();
// A line break, with the page prompt once a page of the command area is full;
// 1 when the listing must stop (and from then on until the count is cleared).
// With a command log open there is no prompt; Ctrl-C or ESC still stop.
int ConNewLinePaged();
