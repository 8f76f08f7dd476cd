/*
 * Does arithmetic component by component on triples of doubles. The overloads that take a vector
 * unpack it for those that take three numbers, which change the object and return it; the static
 * functions reuse them on a copy.
 */
#include "util/vector3d.h"

#include <cmath>

Vector3D::Vector3D() : x(0), y(0), z(0) {}

Vector3D::Vector3D(const Vector3D* v) : x(v->x), y(v->y), z(v->z) {}

Vector3D::Vector3D(double a, double b, double c) : x(a), y(b), z(c) {}

Vector3D& Vector3D::add(Vector3D v) { return add(v.x, v.y, v.z); }

Vector3D& Vector3D::add(double a, double b, double c) {
  x += a;
  y += b;
  z += c;
  return *this;
}

Vector3D& Vector3D::subtract(Vector3D v) { return subtract(v.x, v.y, v.z); }

Vector3D& Vector3D::subtract(double a, double b, double c) {
  x -= a;
  y -= b;
  z -= c;
  return *this;
}

Vector3D& Vector3D::multiply(Vector3D v) { return multiply(v.x, v.y, v.z); }

Vector3D& Vector3D::multiply(double a, double b, double c) {
  x *= a;
  y *= b;
  z *= c;
  return *this;
}

Vector3D& Vector3D::divide(Vector3D v) { return divide(v.x, v.y, v.z); }

Vector3D& Vector3D::divide(double a, double b, double c) {
  x /= a;
  y /= b;
  z /= c;
  return *this;
}

Vector3D& Vector3D::set(Vector3D v) { return set(v.x, v.y, v.z); }

Vector3D& Vector3D::set(double a, double b, double c) {
  x = a;
  y = b;
  z = c;
  return *this;
}

double Vector3D::dot(Vector3D v) const { return v.x * x + v.y * y + v.z * z; }

// One length, taken first, divides all three components: (2, 3, 6) has length 7 and becomes (2/7,
// 3/7, 6/7).
Vector3D& Vector3D::normalize() {
  double len = std::sqrt(x * x + y * y + z * z);
  x /= len;
  y /= len;
  z /= len;
  return *this;
}

Vector3D Vector3D::addVectors(Vector3D v, Vector3D w) { return v.add(w); }

Vector3D Vector3D::subtractVectors(Vector3D v, Vector3D w) { return v.subtract(w); }

Vector3D Vector3D::multiplyVectors(Vector3D v, Vector3D w) { return v.multiply(w); }

Vector3D Vector3D::divideVectors(Vector3D v, Vector3D w) { return v.divide(w); }

double Vector3D::dotVectors(Vector3D v, Vector3D w) { return v.x * w.x + v.y * w.y + v.z * w.z; }

// Order matters: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping them gives (0, 0, -1).
// Parallel vectors, or a zero one, give the zero vector for ordinary finite values.
Vector3D Vector3D::crossVectors(Vector3D v, Vector3D w) {
  return Vector3D(v.y * w.z - v.z * w.y, v.z * w.x - v.x * w.z, v.x * w.y - v.y * w.x);
}
