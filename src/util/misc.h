#pragma once
// Angle and distance helpers. Angles are in degrees: 0 points right and angles
// grow counter-clockwise as seen on the screen, whose y axis grows downward.

double sign(double x);
// Both return the second argument on a tie or when either argument is NaN.
double minimum(double a, double b);
double maximum(double a, double b);
double sqr(double x);
double lengthdir_x(double len, double dir);
double lengthdir_y(double len, double dir);
// Direction from point 1 to point 2 in [-180, 180] (not [0, 360)); 0 when the
// points coincide.
double point_direction(double x1, double y1, double x2, double y2);
double point_distance(double x1, double y1, double x2, double y2);
// dir brought into [0, 360) by whole turns; non-finite input comes back unchanged.
double fixedDir(double dir);
// Signed turn from one direction to another, in [-180, 180].
double deltaDir(double from, double to);
