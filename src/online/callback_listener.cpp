/*
 * Maps a Winsock listen error to a ListenFailure; only four missing-support errors mean
 * Unavailable.
 */
#include "online/callback_listener.h"

namespace virtak {

ListenFailure listen_failure_kind(int socket_error) {
  switch (socket_error) {
    case socket_error::kAddressFamilyNotSupported:
    case socket_error::kProtocolFamilyNotSupported:
    case socket_error::kProtocolNotSupported:
    case socket_error::kAddressNotAvailable:
      return ListenFailure::Unavailable;
    // Address in use, access denied and unknown errors all count as Refused.
    default:
      return ListenFailure::Refused;
  }
}

}  // namespace virtak
