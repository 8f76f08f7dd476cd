#pragma once

// A plain 2-D value of doubles. The in-place operations return the vector
// itself so they can be chained; the static ones build a new vector.
class Vector2D {
 public:
  double x;
  double y;

  Vector2D();
  explicit Vector2D(const Vector2D* v);
  Vector2D(double a, double b);

  Vector2D& add(Vector2D v);
  Vector2D& add(double a, double b);
  // This minus the argument.
  Vector2D& subtract(Vector2D v);
  Vector2D& subtract(double a, double b);
  Vector2D& multiply(Vector2D v);
  Vector2D& multiply(double a, double b);
  // This divided by the argument; a zero divisor gives infinity or NaN.
  Vector2D& divide(Vector2D v);
  Vector2D& divide(double a, double b);
  Vector2D& set(Vector2D v);
  Vector2D& set(double a, double b);
  double dot(Vector2D v) const;
  // The zero vector becomes NaN in every component.
  Vector2D& normalize();

  static Vector2D addVectors(Vector2D v, Vector2D w);
  static Vector2D subtractVectors(Vector2D v, Vector2D w);
  static Vector2D multiplyVectors(Vector2D v, Vector2D w);
  static Vector2D divideVectors(Vector2D v, Vector2D w);
  static double dotVectors(Vector2D v, Vector2D w);
};
