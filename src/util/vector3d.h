#pragma once

// A plain 3-D value of doubles. The in-place operations return the vector
// itself so they can be chained; the static ones build a new vector.
class Vector3D {
 public:
  double x;
  double y;
  double z;

  Vector3D();
  explicit Vector3D(const Vector3D* v);
  Vector3D(double a, double b, double c);

  Vector3D& add(Vector3D v);
  Vector3D& add(double a, double b, double c);
  // This minus the argument.
  Vector3D& subtract(Vector3D v);
  Vector3D& subtract(double a, double b, double c);
  Vector3D& multiply(Vector3D v);
  Vector3D& multiply(double a, double b, double c);
  // This divided by the argument; a zero divisor gives infinity or NaN.
  Vector3D& divide(Vector3D v);
  Vector3D& divide(double a, double b, double c);
  Vector3D& set(Vector3D v);
  Vector3D& set(double a, double b, double c);
  double dot(Vector3D v) const;
  // The zero vector becomes NaN in every component.
  Vector3D& normalize();

  static Vector3D addVectors(Vector3D v, Vector3D w);
  static Vector3D subtractVectors(Vector3D v, Vector3D w);
  static Vector3D multiplyVectors(Vector3D v, Vector3D w);
  static Vector3D divideVectors(Vector3D v, Vector3D w);
  static double dotVectors(Vector3D v, Vector3D w);
  // The right-handed cross product v x w.
  static Vector3D crossVectors(Vector3D v, Vector3D w);
};
