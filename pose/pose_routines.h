// Whole-row pose routines: settling one step toward the standing pose, resetting to it, and a
// small random push of every angle. None of them draws anything.
#pragma once

// Moves the head point one pixel toward its target and each angle one unit toward its rest value.
// Plain integer comparison: an angle is walked back through whole turns, never across 0 or 60.
void SettlePose(int row);
// Puts row currentRow back into the standing pose: head point (450, 150), targets (70, 150),
// then 48 settling steps, which leave the head point at (402, 150).
void ResetStance();
// Adds a random change within the variation ranges (-1, 0 or +1 in practice) to every angle.
void VaryPose(int row);
