// `RD` reads an S-record or raw binary image into target memory; `WR` writes
// a range of target memory to one.
#pragma once

void ImgCmdRD();
void ImgCmdWR();
